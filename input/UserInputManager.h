#pragma once
// The input engine's listener registry: callbacks subscribed by event name
// (from TouchInput or MouseInput), optionally for one target object, called
// with each record the touch or mouse manager dispatches. Process-wide, as
// the two managers share it.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "input/IUserInputData.h"

namespace game {

// A callback with an identity: the same method of the same object is the
// same InputMethod however often it is made, so it can be found, paused and
// removed again.
class InputMethod {
public:
    using Call = std::function<void(const std::shared_ptr<IUserInputData>&)>;

    InputMethod() = default;
    // `owner` and `key` say which callback this is; `call` runs it.
    InputMethod(const void* owner, std::string key, Call call)
        : owner_(owner), key_(std::move(key)), call_(std::move(call)) {}

    template <typename T>
    static InputMethod Of(T* object, void (T::*method)(const std::shared_ptr<IUserInputData>&)) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return InputMethod(object, std::move(key), [object, method](const std::shared_ptr<IUserInputData>& d) {
            (object->*method)(d);
        });
    }

    void operator()(const std::shared_ptr<IUserInputData>& data) const {
        if (call_) call_(data);
    }
    bool operator==(const InputMethod& other) const { return owner_ == other.owner_ && key_ == other.key_; }

private:
    const void* owner_ = nullptr;
    std::string key_;
    Call call_;
};

struct UserInputListener {
    int id = 0;  // drawn from 0 .. 99999 when added
    bool enabled = true;
    InputMethod method;
    engine::ObjectRef target;  // empty: any target
    // Added with a target: once that object is gone the listener matches
    // nothing, rather than everything.
    bool targeted = false;
};

class UserInputManager {
public:
    using ListenerList = std::vector<UserInputListener>;

    static std::map<std::string, ListenerList, std::less<>> collection;

    // Adds the listener unless that callback is already in the name's list.
    // A name without a list is logged and ignored; false then.
    static bool AddListener(std::string_view input, const InputMethod& function, engine::ObjectRef target);
    static bool AddListener(std::string_view input, const InputMethod& function) {
        return AddListener(input, function, {});
    }
    // These act on the last listener of the name with that callback.
    static void RemoveListener(std::string_view input, const InputMethod& function);
    static void Pause(std::string_view input, const InputMethod& function);
    static void Resume(std::string_view input, const InputMethod& function);
    // -1 when the callback is not listening (or the name has no list).
    static int GetListenerIndex(std::string_view input, const InputMethod& function);
    // Adds an empty list for each name that has none.
    template <typename Names> static void PopulateDictionary(const Names& inputList) {
        for (std::string_view name : inputList)
            if (collection.find(name) == collection.end()) collection.emplace(std::string(name), ListenerList{});
    }

    // Calls each enabled listener of the record's name whose target is empty
    // or one of the record's targets, in list order. Listeners added by a
    // listener are called in the same dispatch.
    static void Dispatch(const std::shared_ptr<IUserInputData>& inputData);

    // The topmost hit-testable object under a screen point, or empty.
    static engine::ObjectRef GetHit2DObject(engine::Vector2 rawPos);
    // Our scenes hold no 3D colliders, so no ray ever hits one: empty.
    static engine::ObjectRef GetHit3DObject(engine::Vector2 rawPos);
    // The same queries as one-step routines, for a host to start.
    static engine::Routine GetHit2DObjectRoutine(engine::Vector2 rawPos, std::function<void(engine::ObjectRef)> result);
    static engine::Routine GetHit3DObjectRoutine(engine::Vector2 rawPos, std::function<void(engine::ObjectRef)> result);

protected:
    // The name's list, or null after logging that there is none.
    static ListenerList* ListFor(std::string_view input);
    static int LastIndexOf(const ListenerList& list, const InputMethod& function);
};

}  // namespace game
