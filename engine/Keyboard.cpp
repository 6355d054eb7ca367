/*
 * Turns the platform's queued key changes and typed text into per-frame key state and events. The
 * queue calls ask the input tap first and store nothing it refuses. BeginFrame then empties both
 * queues, rebuilding the down and up sets while the held set carries over between frames.
 */
#include "engine/Keyboard.h"

#include <set>

#include "engine/InputRecording.h"
#include "engine/Statics.h"

namespace engine {
namespace {

struct State {
    std::set<Key> held, down, up;
    std::vector<std::pair<Key, bool>> keys;
    std::vector<std::string> texts;
    Event<Key> onKeyDown;
    Event<const std::string&> onText;
};
State& S() {
    static State* s = new State();
    return *s;
}
const bool kReset = Statics::Register([] { S() = State{}; });

}  // namespace

bool Keyboard::GetKey(Key key) { return S().held.count(key) > 0; }
bool Keyboard::GetKeyDown(Key key) { return S().down.count(key) > 0; }
bool Keyboard::GetKeyUp(Key key) { return S().up.count(key) > 0; }
Event<Key>& Keyboard::OnKeyDown() { return S().onKeyDown; }
Event<const std::string&>& Keyboard::OnTextInput() { return S().onText; }

// A recorder sees every key as the platform queues it; a replay keeps the
// live keys out.
void Keyboard::QueueKey(Key key, bool down) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->Key(key, down)) return;
    S().keys.emplace_back(key, down);
}
void Keyboard::QueueText(std::string text) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->Text(text)) return;
    S().texts.push_back(std::move(text));
}
bool Keyboard::HasQueued() { return !S().keys.empty() || !S().texts.empty(); }

void Keyboard::BeginFrame() {
    State& s = S();
    s.down.clear();
    s.up.clear();
    // Taking the queues out first means input queued by a handler waits for the next frame instead
    // of disturbing these loops.
    auto keys = std::move(s.keys);
    auto texts = std::move(s.texts);
    s.keys.clear();
    s.texts.clear();
    // A press and release queued together set both down and up for this frame, with the key no
    // longer held. A release of a key not held is ignored.
    for (auto [key, down] : keys) {
        if (down) {
            if (s.held.insert(key).second) s.down.insert(key);  // auto-repeat is not a new press
            else continue;
            s.onKeyDown.Invoke(key);
        } else if (s.held.erase(key)) {
            s.up.insert(key);
        }
    }
    for (auto& t : texts) s.onText.Invoke(t);
}

}  // namespace engine
