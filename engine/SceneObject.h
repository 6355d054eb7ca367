#pragma once
// A node of the scene: name, active flag, parent and ordered children, a rect
// transform and components. The world owns root nodes; each node owns its
// children and components. Destroy is deferred to the end of the frame.
//
// Rect math follows the usual UI convention, in the parent's local units:
//   size               = parent size * (anchorMax - anchorMin) + sizeDelta
//   anchoredPosition   = the pivot's offset from the anchor reference point
//   localPosition      = the pivot's offset from the parent's pivot
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;
class SceneObject;

namespace detail {
// GetComponent runs on every frame for every handler and widget, and a
// dynamic_cast that fails compares type names. The answer for one concrete
// type is always the same, so each (concrete type, T) pair is worked out
// once and then found by the type's address in a small table.
template <typename T> T* CastComponent(Component* c) {
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = -1;  // from the Component to the T; -1: not a T
    };
    static thread_local Known known[64];
    const std::type_info* type = &typeid(*c);
    char* base = reinterpret_cast<char*>(c);
    Known& k = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (k.type != type) {
        T* cast = dynamic_cast<T*>(c);
        k = {type, cast ? reinterpret_cast<char*>(cast) - base : -1};
        return cast;
    }
    return k.offset < 0 ? nullptr : reinterpret_cast<T*>(base + k.offset);
}
// One per type asked for, for its address: GetComponent's memo knows a type by it.
template <typename T> inline constexpr char LOOKUP_TAG = 0;
}  // namespace detail

// A weak handle to a scene object; compares equal to empty once the node is
// destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(SceneObject* object);
    SceneObject* get() const { return slot_ && slot_->ptr ? static_cast<SceneObject*>(slot_->ptr) : nullptr; }
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    bool operator==(const SceneObject* other) const { return get() == other; }

private:
    std::shared_ptr<detail::LifeSlot> slot_;
};

class SceneObject {
public:
    // Creates a node under parent, or a new root of the world.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the node stays usable until then.
    static void Destroy(SceneObject* object);
    // Immediate; for teardown only, never from inside the node's own routines.
    static void DestroyImmediate(SceneObject* object);

    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ObjectRef ref() { return ObjectRef(this); }
    const std::shared_ptr<detail::LifeSlot>& slot() const { return slot_; }
    bool IsDestroyPending() const { return pendingDestroy_; }

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    // Keeps the local values (rect, position, scale) as they are.
    void SetParent(SceneObject* newParent);
    std::size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct child by name, or a path of names separated by '/'.
    SceneObject* Find(const std::string& path) const;
    bool IsChildOf(const SceneObject* ancestor) const;
    SceneObject* Root();

    // --- activation ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- components ---
    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // What a hit test needs without reading the components: whether one of
    // them may take hits (whether it does now is its own to say), or is a
    // mask, which may clip them. Kept as components come and go.
    bool mayTakeHits() const { return hitKinds_ & MAY_TAKE_HITS; }
    bool mayMaskHits() const { return hitKinds_ & MAY_MASK_HITS; }

    // --- rect transform ---
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};
    float positionZ = 0;
    Vector3 localScale{1, 1, 1};
    Quaternion localRotation{};

    // The size of this rect in its own local units.
    Vector2 rectSize() const;
    // The rect relative to its own pivot (x, y = lower-left corner).
    Rect rect() const;
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 position);
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Helpers for the common layouts.
    void SetAnchors(Vector2 min, Vector2 max);
    void StretchToParent();  // anchors 0..1, no offsets
    void SetSize(Vector2 size);  // sizeDelta for the current anchors to give this size

    // World space is the space of root nodes: for a screen canvas, screen pixels
    // with the origin at the lower-left and y up.
    Vector3 position() const;  // the pivot in world space
    void SetPosition(Vector3 worldPosition);
    Vector3 lossyScale() const;
    // 2D affine local-to-world: world = (a*x + c*y + tx, b*x + d*y + ty).
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Affine operator*(const Affine& o) const;
        bool Invert(Affine& out) const;
    };
    Affine LocalToWorld() const;
    Vector2 WorldToLocal(Vector2 worldPoint) const;
    // True if the world point lies inside this rect.
    bool ContainsWorldPoint(Vector2 worldPoint) const;
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector2 out[4]) const;

    // A stretch of code that reads world values of many nodes and changes
    // none (a hit test walking the whole tree): while one lives, a node's
    // cached world values, once checked against its own and its ancestors'
    // rect values, are trusted for the rest of it, so each node is checked
    // once rather than once per descendant. Nothing may move, resize,
    // reparent or turn a node while it lives.
    class TransformQuery {
    public:
        TransformQuery();
        ~TransformQuery();
        TransformQuery(const TransformQuery&) = delete;
        TransformQuery& operator=(const TransformQuery&) = delete;

    private:
        std::uint64_t outer_;
    };

private:
    friend class World;
    friend class Component;
    explicit SceneObject(std::string name);

    // The first node along a '/'-separated path of names, starting among `nodes`.
    static SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& nodes, const std::string& path);
    Vector2 AnchorReference() const;  // anchor reference point relative to the parent's pivot
    Affine LocalAffine() const;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);
    // Brings the cached activity of this subtree in line with its flags and
    // parents; every change of an active flag or a parent calls it.
    void RefreshActivity();
    // The transform's world values, recomputed only when this node's rect
    // transform or an ancestor's has changed since they were cached.
    struct TransformCache {
        // Everything of this node the world values depend on, compared bit
        // for bit, so a value written back unchanged keeps the cache.
        struct Inputs {
            Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
            float scaleX = 0, scaleY = 0;
            Quaternion rotation;
        } inputs;
        const SceneObject* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: nothing cached yet
        std::uint64_t checkedInQuery = 0;  // the TransformQuery that last checked it
        Vector2 size;
        Affine world;
        // The inverse of `world`, worked out when first asked for.
        mutable bool inverseKnown = false;
        mutable bool invertible = false;
        mutable Affine inverse;
    };
    const TransformCache& Transform() const;
    static Vector2 ToLocal(const TransformCache& cache, Vector2 worldPoint);
    void RunDestroyCallbacks();
    std::unique_ptr<SceneObject> DetachFromParent();

    std::string name_;
    std::shared_ptr<detail::LifeSlot> slot_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    mutable TransformCache transform_;
    // GetComponent's last answers (none found included), by the type asked
    // for: the drawing walk, hit tests and handlers ask the same few every
    // frame. Forgotten whenever the component list changes.
    struct Lookup {
        const void* type = nullptr;
        void* component = nullptr;
    };
    static constexpr int LOOKUPS = 4;
    mutable Lookup lookups_[LOOKUPS];
    mutable std::uint8_t nextLookup_ = 0;
    bool tearingDown_ = false;  // the components are going: nothing is remembered
    enum : std::uint8_t { MAY_TAKE_HITS = 1, MAY_MASK_HITS = 2 };
    std::uint8_t hitKinds_ = 0;
    static std::uint8_t HitKindsOf(Component* c);
    void RefreshHitKinds();
    void ForgetLookups() {
        for (Lookup& l : lookups_) l = {};
    }
};

template <typename T, typename... Args> T* SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    raw->updateIsEmpty_ = Component::KeepsBaseUpdate<T>();
    raw->lateUpdateIsEmpty_ = Component::KeepsBaseLateUpdate<T>();
    Attach(std::move(component));
    return raw;
}

template <typename T> T* SceneObject::GetComponent() const {
    const void* type = &detail::LOOKUP_TAG<T>;
    for (const Lookup& l : lookups_)
        if (l.type == type) return static_cast<T*>(l.component);
    T* found = nullptr;
    for (auto& c : components_)
        if ((found = detail::CastComponent<T>(c.get()))) break;
    if (tearingDown_) return found;
    lookups_[nextLookup_] = {type, found};
    nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % LOOKUPS);
    return found;
}

template <typename T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    return out;
}

template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

inline bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

template <typename T> T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace engine
