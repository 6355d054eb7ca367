/*
 * Builds and maintains the scene tree: nodes own their children and components, carry an activity
 * state down the tree and are laid out as rectangles relative to their parents. Parentless nodes
 * belong to the World, and handles watch a node through a shared slot that its destructor empties.
 * A change of parent or active flag first settles the cached activity of the whole subtree, then
 * runs component callbacks, which may themselves alter the tree. Layout is worked out on demand:
 * fields such as anchors and pivot are written directly, and Transform() compares them with those
 * behind its cached result.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cstring>

#include "engine/Routine.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

ObjectRef::ObjectRef(SceneObject* object) {
    // Sharing the slot, not the object, lets a handle outlive what it points to.
    if (object) slot_ = object->slot();
}

SceneObject::SceneObject(std::string name)
    : name_(std::move(name)), slot_(std::make_shared<detail::LifeSlot>()) {
    slot_->ptr = this;
}

SceneObject::~SceneObject() {
    // Emptied before any teardown, so destructors running below already find null in the slot.
    slot_->ptr = nullptr;
    // Children first, then our own components, so a component's destructor
    // still finds its object.
    children_.clear();
    ForgetLookups();
    tearingDown_ = true;
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> node(new SceneObject(std::move(name)));
    SceneObject* raw = node.get();
    if (parent) {
        node->parent_ = parent;
        // Copied without callbacks, since the node has no components yet; Attach wakes them as
        // they arrive.
        node->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(node));
    } else {
        World& world = World::Get();
        // A root built ahead is switched off before it joins the world, so components attached to
        // it or its children stay asleep. inactiveRoots_ must be set whenever the counter is above
        // zero.
        if (world.buildingInactive_ > 0) {
            raw->active_ = raw->activeInHierarchy_ = false;
            world.inactiveRoots_->push_back(raw->ref());
        }
        world.AddRoot(std::move(node));
    }
    return raw;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->pendingDestroy_) return;
    // The flag keeps an object from being queued twice.
    object->pendingDestroy_ = true;
    World::Get().QueueDestroy(object);
}

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    // Callbacks run while the subtree is still attached, so they can still reach parents and
    // siblings.
    object->RunDestroyCallbacks();
    auto owned = object->DetachFromParent();
    owned.reset();
}

void SceneObject::RunDestroyCallbacks() {
    // Indexed loops that reread the size stay valid when a callback appends a child or component.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyCallbacks();
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RunDestroyCallbacks();
}

// Hands sole ownership to the caller; dropping the result destroys the subtree.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    World::Get().MarkChangedUnder(this);
    if (!parent_) return World::Get().TakeRoot(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    // Out of the tree, the node is as active as its own flags say.
    RefreshActivity();
    return owned;
}

void SceneObject::SetParent(SceneObject* newParent) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Activity is compared only across the whole move, because detaching can flip it for a moment.
    // A node whose own flag is on, moved between two inactive parents, goes off, on, off and gets
    // no callbacks.
    bool wasActive = activeInHierarchy();
    auto owned = DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        // The node becomes the last sibling and keeps its anchoredPosition, so it is placed
        // relative to the new parent instead of holding its world position.
        newParent->children_.push_back(std::move(owned));
    } else {
        World::Get().AddRoot(std::move(owned));
    }
    RefreshActivity();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = GetSiblingIndex();
    // The index is the final position, after removal: moving A to 2 in A B C D gives B C A D. The
    // list holds at least this node, so the upper bound is never negative.
    int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to) return;
    World::Get().MarkChangedUnder(this);
    auto owned = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(owned));
}

// SetSiblingIndex clamps this oversized index to the last slot.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

SceneObject* SceneObject::Find(const std::string& path) const { return FindIn(children_, path); }

SceneObject* SceneObject::FindIn(const std::vector<std::unique_ptr<SceneObject>>& nodes, const std::string& path) {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& node : nodes) {
        if (node->name_ != head) continue;
        if (slash == std::string::npos) return node.get();
        // Siblings may share a name, so a failed branch doesn't end the search: for "A/B", a
        // second A is tried when the first has no B.
        if (auto* found = node->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A node counts as its own child here; a null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Updates cached flags only and runs no callbacks. It reads the parent's cached flag, so parents
// must be settled before children.
void SceneObject::RefreshActivity() {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then every node below agrees already
    activeInHierarchy_ = now;
    for (auto& child : children_) child->RefreshActivity();
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    bool was = activeInHierarchy();
    active_ = active;
    // The subtree's flags are final before any callback runs. Under an inactive parent only the
    // node's own flag changes, and nothing is called.
    RefreshActivity();
    World::Get().MarkChangedUnder(this);
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void SceneObject::PropagateActivation(bool nowActive) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (nowActive) {
            c->AwakeOnce();
            // Checked again after Awake, which may have disabled the component, switched the
            // object off or already led to OnEnable.
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) c->CallOnEnable();
        } else {
            c->CallOnDisable();
            // Routines end with their host's deactivation.
            Scheduler::Get().StopAllFor(c);
        }
    }
    // A child's Awake or OnEnable may move it elsewhere (a dialog parks itself
    // under the canvas), so walk a snapshot and skip children that left.
    std::vector<ObjectRef> children;
    children.reserve(children_.size());
    for (auto& child : children_) children.emplace_back(child.get());
    for (auto& ref : children) {
        SceneObject* child = ref.get();
        // A child whose own flag is off was inactive before and remains so, hence its subtree gets
        // no callbacks.
        if (child && child->parent_ == this && child->active_) child->PropagateActivation(nowActive);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    // Not in the update lists until its Start has run, which marks them.
    components_.push_back(std::move(component));
    ForgetLookups();
    hitKinds_ |= HitKindsOf(c);
    if (!activeInHierarchy()) return;  // Awake waits for the first activation
    c->AwakeOnce();
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) c->CallOnEnable();
}

std::uint8_t SceneObject::HitKindsOf(Component* c) {
    return (detail::CastComponent<IRaycastTarget>(c) ? MAY_TAKE_HITS : 0) |
           (detail::CastComponent<Mask>(c) ? MAY_MASK_HITS : 0);
}

// Starts from zero because adding bits, as Attach does, can never clear one.
void SceneObject::RefreshHitKinds() {
    hitKinds_ = 0;
    for (auto& c : components_) hitKinds_ |= HitKindsOf(c.get());
}

// --- rect transform ------------------------------------------------------------

namespace {
// Stamps are unique across nodes and 0 means never computed, so a child detects a recomputed
// parent by comparing one number.
std::uint64_t g_transformStamp = 0;
std::uint64_t g_queries = 0;
std::uint64_t g_query = 0;  // the innermost TransformQuery, 0 outside any
}  // namespace

// Within a query each node's cache is checked once and then trusted, so layout fields must not
// change while one is alive. A nested query takes a fresh id and checks again; queries must end in
// reverse order of creation.
SceneObject::TransformQuery::TransformQuery() : outer_(g_query) { g_query = ++g_queries; }
SceneObject::TransformQuery::~TransformQuery() { g_query = outer_; }

// Validates the parents up to the root first, then reuses the cache if the parent, its stamp and
// the node's own inputs are unchanged. Depth (positionZ, localScale.z) is left out of the inputs
// because it affects neither size nor the 2D matrix.
const SceneObject::TransformCache& SceneObject::Transform() const {
    TransformCache& c = transform_;
    if (g_query != 0 && c.checkedInQuery == g_query) return c;
    c.checkedInQuery = g_query;
    const TransformCache* parentCache = parent_ ? &parent_->Transform() : nullptr;
    TransformCache::Inputs now{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition,
                               localScale.x, localScale.y, localRotation};
    const std::uint64_t parentStamp = parentCache ? parentCache->stamp : 0;
    if (c.stamp != 0 && c.parent == parent_ && c.parentStamp == parentStamp &&
        std::memcmp(&c.inputs, &now, sizeof now) == 0)
        return c;
    c.inputs = now;
    c.inverseKnown = false;
    c.parent = parent_;
    c.parentStamp = parentStamp;
    c.stamp = ++g_transformStamp;
    // The same arithmetic, in the same order, as computing each value afresh
    // from the root, so cached positions match uncached ones to the bit.
    Vector2 parentSize = parentCache ? parentCache->size : Vector2{0, 0};
    Vector2 span = anchorMax - anchorMin;
    // With a parent 800 wide, x anchors 0.25 and 0.75 and sizeDelta.x 20, the width is 400 + 20 =
    // 420.
    c.size = Vector2::Scale(parentSize, span) + sizeDelta;
    Affine local = LocalAffine();
    c.world = parentCache ? parentCache->world * local : local;
    return c;
}

Vector2 SceneObject::rectSize() const { return Transform().size; }

// In the node's own space the pivot is the origin: width 100 with pivot.x 0.25 spans -25 to 75.
Rect SceneObject::rect() const {
    Vector2 size = rectSize();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space where the pivot sits when anchoredPosition is zero. In a parent
// 800 wide with a centred pivot, both x anchors at 1 give -400 + 800 = 400.
Vector2 SceneObject::AnchorReference() const {
    if (!parent_) return {0, 0};
    Rect pr = parent_->rect();
    Vector2 span = anchorMax - anchorMin;
    Vector2 at{anchorMin.x + span.x * pivot.x, anchorMin.y + span.y * pivot.y};
    return {pr.x + pr.width * at.x, pr.y + pr.height * at.y};
}

Vector3 SceneObject::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition;
    return {p.x, p.y, positionZ};
}

void SceneObject::SetLocalPosition(Vector3 position) {
    // Depends on the current anchors, pivot and parent size, so set those first.
    anchoredPosition = position.xy() - AnchorReference();
    positionZ = position.z;
}

// With sizeDelta 100, pivot 0.5 and anchoredPosition 10 on an axis, offsetMin is -40 and offsetMax
// is 60.
Vector2 SceneObject::offsetMin() const {
    return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

Vector2 SceneObject::offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1, 1} - pivot);
}

// Moves one edge and keeps offsetMax. Going from -40 to -20 in that example makes sizeDelta 80 and
// anchoredPosition 20, so offsetMax is still 60.
void SceneObject::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2{1, 1} - pivot);
}

void SceneObject::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

// sizeDelta and anchoredPosition stay as they are, so the node may change both size and place.
void SceneObject::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
}

void SceneObject::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// Solves the size formula in Transform() for sizeDelta; with stretched anchors the size still
// follows later changes of the parent.
void SceneObject::SetSize(Vector2 size) {
    Vector2 parentSize = parent_ ? parent_->rectSize() : Vector2{0, 0};
    sizeDelta = size - Vector2::Scale(parentSize, anchorMax - anchorMin);
}

SceneObject::Affine SceneObject::Affine::operator*(const Affine& o) const {
    // (this ∘ o)(p) = this(o(p))
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

// On failure `out` is left untouched. It must not be the object itself, whose fields are still
// read after `out` is first written.
bool SceneObject::Affine::Invert(Affine& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Uses the inverted linear part, so it has to come after it.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

SceneObject::Affine SceneObject::LocalAffine() const {
    // Full 3D rotation, projected orthographically onto the screen plane.
    const Quaternion& q = localRotation;
    // Expects a unit quaternion. A half turn about y gives m00 = -1, a mirror image; a quarter
    // turn gives 0, which flattens the node and leaves no inverse.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m01 = 2 * (q.x * q.y - q.z * q.w);
    float m10 = 2 * (q.x * q.y + q.z * q.w);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    Vector3 p = localPosition();
    Affine t;
    t.a = m00 * localScale.x;
    t.b = m10 * localScale.x;
    t.c = m01 * localScale.y;
    t.d = m11 * localScale.y;
    t.tx = p.x;
    t.ty = p.y;
    return t;
}

SceneObject::Affine SceneObject::LocalToWorld() const { return Transform().world; }

Vector2 SceneObject::ToLocal(const TransformCache& c, Vector2 worldPoint) {
    if (!c.inverseKnown) {
        c.invertible = c.world.Invert(c.inverse);
        c.inverseKnown = true;
    }
    // A flattened node has no inverse, so the point is sent far outside any ordinary rect and hit
    // tests miss.
    return c.invertible ? c.inverse.Apply(worldPoint) : Vector2{1e30f, 1e30f};
}

Vector2 SceneObject::WorldToLocal(Vector2 worldPoint) const { return ToLocal(Transform(), worldPoint); }

bool SceneObject::ContainsWorldPoint(Vector2 worldPoint) const {
    const TransformCache& c = Transform();
    // Built from the cache already fetched, as rect() would validate the chain again.
    Rect r{-pivot.x * c.size.x, -pivot.y * c.size.y, c.size.x, c.size.y};
    return r.Contains(ToLocal(c, worldPoint));
}

void SceneObject::GetWorldCorners(Vector2 out[4]) const {
    Rect r = rect();
    Affine m = LocalToWorld();
    // The corners run around the outline, so neighbours in the array share an edge; under rotation
    // they are not axis-aligned.
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.yMax()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMax(), r.y});
}

Vector3 SceneObject::position() const {
    Vector2 p = parent_ ? parent_->LocalToWorld().Apply(localPosition().xy()) : localPosition().xy();
    // Depth is the node's own positionZ, not combined with its parents'; SetPosition stores it the
    // same way.
    return {p.x, p.y, positionZ};
}

void SceneObject::SetPosition(Vector3 worldPosition) {
    Vector2 local = parent_ ? parent_->WorldToLocal(worldPosition.xy()) : worldPosition.xy();
    SetLocalPosition({local.x, local.y, worldPosition.z});
}

// A plain product per axis that ignores rotation: 0.5 under a parent at 2 gives 1.
Vector3 SceneObject::lossyScale() const {
    Vector3 s = localScale;
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        s.x *= o->localScale.x;
        s.y *= o->localScale.y;
        s.z *= o->localScale.z;
    }
    return s;
}

}  // namespace engine
