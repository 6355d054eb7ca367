/*
 * Keeps a list of callbacks for each event name and runs the matching ones when a record of that
 * name is dispatched. AddListener does not create lists, so a name must go through
 * PopulateDictionary before anyone can subscribe to it. Callbacks are found again by the owner and
 * key of their InputMethod, not by the function they wrap.
 */
#include "input/UserInputManager.h"

#include "engine/Log.h"
#include "engine/Pointer.h"
#include "engine/Random.h"
#include "engine/Statics.h"

namespace game {

std::map<std::string, UserInputManager::ListenerList, std::less<>> UserInputManager::collection;

namespace {
// Clearing removes the names along with their listeners, so AddListener fails again until the
// lists are repopulated.
const bool kReset = engine::Statics::Register([] { UserInputManager::collection.clear(); });
}  // namespace

UserInputManager::ListenerList* UserInputManager::ListFor(std::string_view input) {
    auto it = collection.find(input);
    if (it != collection.end()) return &it->second;
    engine::Log::Warning("Could not find dispatch list for: " + std::string(input));
    return nullptr;
}

int UserInputManager::LastIndexOf(const ListenerList& list, const InputMethod& function) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[static_cast<std::size_t>(i)].method == function) return i;
    return -1;
}

bool UserInputManager::AddListener(std::string_view input, const InputMethod& function, engine::ObjectRef target) {
    ListenerList* list = ListFor(input);
    if (!list) return false;
    // A callback already listed counts as success, but its entry is left untouched: a new target
    // is ignored and a paused listener stays paused.
    if (LastIndexOf(*list, function) >= 0) return true;
    list->push_back({engine::Random::Range(0, 100000), true, function, target, target != nullptr});
    return true;
}

void UserInputManager::RemoveListener(std::string_view input, const InputMethod& function) {
    auto it = collection.find(input);
    if (it == collection.end()) {
        engine::Log::Warning("Can't remove :" + std::string(input) +
                             ", it was not added to collection: there is no listener list of that name");
        return;
    }
    int index = LastIndexOf(it->second, function);
    if (index >= 0) it->second.erase(it->second.begin() + index);
}

void UserInputManager::Pause(std::string_view input, const InputMethod& function) {
    if (ListenerList* list = ListFor(input))
        if (int i = LastIndexOf(*list, function); i >= 0) (*list)[static_cast<std::size_t>(i)].enabled = false;
}

void UserInputManager::Resume(std::string_view input, const InputMethod& function) {
    if (ListenerList* list = ListFor(input))
        if (int i = LastIndexOf(*list, function); i >= 0) (*list)[static_cast<std::size_t>(i)].enabled = true;
}

int UserInputManager::GetListenerIndex(std::string_view input, const InputMethod& function) {
    ListenerList* list = ListFor(input);
    return list ? LastIndexOf(*list, function) : -1;
}

// A name without a list is passed over silently here, while ListFor would log a warning.
void UserInputManager::Dispatch(const std::shared_ptr<IUserInputData>& inputData) {
    if (!inputData) return;
    auto it = collection.find(inputData->type());
    if (it == collection.end()) return;
    // Read once before the loop, so a listener that changes the record's targets does not alter
    // who else is called.
    const engine::ObjectRef target2D = inputData->target2D();
    const engine::ObjectRef target3D = inputData->target3D();
    // By index, the length read anew each step: a listener may add another,
    // which this dispatch then reaches too. The map node stays put.
    ListenerList& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Works on a copy, since the callback may add or remove listeners and so move or destroy
        // the list entry while it is running.
        UserInputListener listener = list[i];
        if (!listener.enabled) continue;
        const bool anyTarget = !listener.targeted;
        // The first test matters when a record hit nothing: its targets are empty, and a listener
        // whose object is gone would otherwise compare equal to them.
        const bool onTarget = listener.target && (listener.target == target2D || listener.target == target3D);
        if (anyTarget || onTarget)
            listener.method(inputData);
    }
}

engine::ObjectRef UserInputManager::GetHit2DObject(engine::Vector2 rawPos) {
    return engine::ObjectRef(engine::PointerRouter::Raycast(rawPos));
}

engine::ObjectRef UserInputManager::GetHit3DObject(engine::Vector2) { return {}; }

// The arguments are taken by value so that the coroutine keeps its own copies however late it
// runs. Without a result callback the query is skipped.
engine::Routine UserInputManager::GetHit2DObjectRoutine(engine::Vector2 rawPos,
                                                       std::function<void(engine::ObjectRef)> result) {
    if (result) result(GetHit2DObject(rawPos));
    co_return;
}

engine::Routine UserInputManager::GetHit3DObjectRoutine(engine::Vector2 rawPos,
                                                       std::function<void(engine::ObjectRef)> result) {
    if (result) result(GetHit3DObject(rawPos));
    co_return;
}

}  // namespace game
