#pragma once
// Keys for desktop play. The platform queues key changes and typed text;
// the world delivers them at the start of a frame, so GetKeyDown is true for
// exactly the frame a key went down.
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

enum class Key {
    Unknown, Escape, Enter, Space, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Shift,  // either shift key: held with an arrow, it slides the board
};

class Keyboard {
public:
    static bool GetKey(Key key);      // held
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // came up this frame
    static Event<Key>& OnKeyDown();
    static Event<const std::string&>& OnTextInput();  // UTF-8 text typed

    // Called by the platform.
    static void QueueKey(Key key, bool down);
    static void QueueText(std::string text);
    // Called by the world at the start of each frame.
    static void BeginFrame();
    static bool HasQueued();
};

}  // namespace engine
