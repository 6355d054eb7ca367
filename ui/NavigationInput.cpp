/*
 * Merges keyboard and gamepad into one set of questions asked frame by frame, such as direction,
 * confirm and back. Two frame stamps in the shared state gate the answers. The typing stamp
 * silences the keyboard but not the gamepad, and Take marks the frame's press as used, after which
 * Direction, Confirm, Explain and the focus queries answer no. Both are compared with the current
 * frame number, so they lapse by themselves in the next frame.
 */
#include "ui/NavigationInput.h"

#include "core/GameStateManager.h"
#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "ui/DialogsManager.h"

namespace game {
namespace {

using engine::Gamepad;
using engine::Key;
using engine::Keyboard;
using engine::PadButton;
using engine::PadDirection;

struct State {
    bool listening = false;
    int typingFrame = -1;
    int takenFrame = -1;
};
State& S() {
    // Created on first use and never deleted, so it is there for any caller during static start-up
    // or shutdown.
    static State* s = new State();
    return *s;
}
// This clears `listening` as well, so the next call to Typing subscribes again.
const bool kReset = engine::Statics::Register([] { S() = State{}; });

// Asked as the keys arrive, before any field's own update ends its edit on
// Enter: that Enter was the field's, not a press of whatever has the focus.
void Listen() {
    State& s = S();
    if (s.listening) return;
    s.listening = true;
    Keyboard::OnKeyDown().Add([](Key) {
        if (engine::InputField::AnyFocused()) S().typingFrame = engine::Time::frameCount();
    });
}

bool KeyDown(Key key) { return !NavigationInput::Typing() && Keyboard::GetKeyDown(key); }
bool KeyHeld(Key key) { return !NavigationInput::Typing() && Keyboard::GetKey(key); }
bool Taken() { return S().takenFrame == engine::Time::frameCount(); }

NavigationInput::Step RawDirection() {
    // The first match wins, in the order left, right, up, down, so a step is never diagonal: Left
    // and Up together give {-1, 0}.
    if (KeyDown(Key::Left) || Gamepad::GetStep(PadDirection::Left)) return {-1, 0};
    if (KeyDown(Key::Right) || Gamepad::GetStep(PadDirection::Right)) return {1, 0};
    if (KeyDown(Key::Up) || Gamepad::GetStep(PadDirection::Up)) return {0, 1};
    if (KeyDown(Key::Down) || Gamepad::GetStep(PadDirection::Down)) return {0, -1};
    return {};
}
bool RawConfirm() { return KeyDown(Key::Enter) || KeyDown(Key::Space) || Gamepad::GetButtonDown(PadButton::A); }
bool RawExplain() { return KeyDown(Key::Tab) || Gamepad::GetButtonDown(PadButton::X); }

}  // namespace

// If Enter arrives in frame 120 while a field is focused, the stamp is 120. The field may lose
// focus later in that frame, yet Typing stays true until frame 121, so the same Enter does not
// confirm anything.
bool NavigationInput::Typing() {
    Listen();
    return S().typingFrame == engine::Time::frameCount();
}

void NavigationInput::Take() { S().takenFrame = engine::Time::frameCount(); }

NavigationInput::Step NavigationInput::Direction() { return Taken() ? Step{} : RawDirection(); }

bool NavigationInput::SlideHeld() {
    return KeyHeld(Key::Shift) || Gamepad::GetButton(PadButton::LeftShoulder) ||
           Gamepad::GetButton(PadButton::RightShoulder);
}

bool NavigationInput::Confirm() { return !Taken() && RawConfirm(); }
bool NavigationInput::Explain() { return !Taken() && RawExplain(); }
// A plain Tab answers both this and Explain; a Take by whichever caller acts first keeps the other
// quiet.
bool NavigationInput::FocusNext() { return !Taken() && KeyDown(Key::Tab) && !KeyHeld(Key::Shift); }
bool NavigationInput::FocusPrevious() { return !Taken() && KeyDown(Key::Tab) && KeyHeld(Key::Shift); }
// Pause and Back do not look at Take, so they still answer in a frame whose press was used.
bool NavigationInput::Pause() { return KeyDown(Key::P) || Gamepad::GetButtonDown(PadButton::Start); }
bool NavigationInput::Back() { return KeyDown(Key::Escape) || Gamepad::GetButtonDown(PadButton::B); }

// Built on the raw queries, so a press that was already taken still counts as use.
bool NavigationInput::AnyUsed() { return RawDirection().any() || RawConfirm() || RawExplain() || Pause() || Back(); }

bool NavigationInput::GameOnTheBoard() {
    switch (GameStateManager::currentState()) {
        case GameState::PLAYING:
        case GameState::SLIDING:
        case GameState::ANIMATING:
        case GameState::PAUSE: return true;
        default: return false;
    }
}

bool NavigationInput::DialogsHaveTheKeys() {
    // Game over counts even while no dialog is shown, so the board does not get the keys in
    // between.
    return DialogsManager::IsAnyDialogShown() || GameStateManager::currentState() == GameState::GAME_OVER;
}

}  // namespace game
