#pragma once
// Typing on a phone: its keyboard only comes up for a focused text field of
// the page, so while one of the game's input fields has the focus, a hidden
// field of the page has it too, and what is typed into it becomes our typed
// text and backspaces. Focusing it needs the tap that focused the game's
// field to be recent (Chrome allows a few seconds after it); a browser that
// wants the focus inside the tap's own handler shows no keyboard, and a
// physical keyboard still types through the window's key events.
namespace platform {

class WebTextInput {
public:
    static void Open();
    // After a tick: brings the page's field (and a phone's keyboard) up or
    // down to follow the game's fields.
    static void Follow();
    // The page's field has the focus: typed keys reach the game through it,
    // not through the window's key events.
    static bool typing();
};

}  // namespace platform
