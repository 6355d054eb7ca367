#pragma once
// What the player asks of the screen this frame without a pointer: the
// keyboard and the game pads read as one. The board cursor, the dialogs'
// focus and the shortcuts all ask here, so a pad does whatever the keys do.
//
//   arrows, D-pad, left stick     step (the cursor, or the focus in a dialog)
//   Shift, either shoulder        held with a step: slide the cursor's line
//   Enter, Space, A               tap the cell or press the focused button
//   Tab, X                        explain the coming card (on the board)
//   Tab / Shift+Tab               next / previous button (in a dialog)
//   P, Start                      the pause button
//   Escape, B                     back
//
// While a text field takes the typed text the keyboard is the field's: the
// keys ask for nothing here (the pad still does).
namespace game {

class NavigationInput {
public:
    struct Step {
        int dx = 0;
        int dy = 0;  // positive up the screen
        bool any() const { return dx != 0 || dy != 0; }
    };

    static Step Direction();
    static bool SlideHeld();
    static bool Confirm();
    static bool Explain();
    static bool FocusNext();
    static bool FocusPrevious();
    static bool Pause();
    static bool Back();
    // Any of the above this frame, taken or not: the keys are in use.
    static bool AnyUsed();
    // One key, one action: the part that acted on this frame's keys takes
    // them, and the steps, confirms and explains above then read as nothing,
    // so the Enter that closed a dialog does not also tap the board under it.
    static void Take();

    // A text field had the keyboard when this frame's keys came.
    static bool Typing();
    // A game is on the board: in play, moving, or paused.
    static bool GameOnTheBoard();
    // The keys and pad work the dialogs now, not the board: a dialog is
    // shown (the menu among them), or the game-over panel stands. Between
    // the two (a game being dealt, the end's erase wave) nothing has them.
    static bool DialogsHaveTheKeys();
};

}  // namespace game
