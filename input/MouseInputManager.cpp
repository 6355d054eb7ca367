/*
 * Turns polled mouse state into down, up, click and move events. Each frame, Update builds a fresh
 * record per button and passes it to UpdateButton, which names it, stores it in the shared statics
 * and dispatches it. The left button goes first, and a left click ends the frame. The press record
 * is kept until the next press, because the release is compared with it and a drag extends it.
 */
#include "input/MouseInputManager.h"

#include "engine/PointerPolling.h"
#include "engine/Statics.h"
#include "input/MouseInput.h"
#include "input/TouchInputManager.h"

namespace game {

bool MouseInputManager::_mouse_left_down = false;
bool MouseInputManager::_mouse_right_down = false;
std::shared_ptr<MouseData> MouseInputManager::mouseDownLeftData;
std::shared_ptr<MouseData> MouseInputManager::mouseUpLeftData;
std::shared_ptr<MouseData> MouseInputManager::mouseMoveLeftData;
std::shared_ptr<MouseData> MouseInputManager::mouseDownRightData;
std::shared_ptr<MouseData> MouseInputManager::mouseUpRightData;
std::shared_ptr<MouseData> MouseInputManager::mouseMoveRightData;

namespace {
// The constant exists to run this registration during static initialisation. Resetting drops the
// held flags and the records together, so no press carries over into a fresh start.
const bool kReset = engine::Statics::Register([] {
    MouseInputManager::_mouse_left_down = MouseInputManager::_mouse_right_down = false;
    MouseInputManager::mouseDownLeftData = MouseInputManager::mouseUpLeftData = MouseInputManager::mouseMoveLeftData = nullptr;
    MouseInputManager::mouseDownRightData = MouseInputManager::mouseUpRightData = MouseInputManager::mouseMoveRightData = nullptr;
});

// The names and records of one button.
struct Button {
    std::string_view down, up, click, move;
    // These are references to the manager's statics, so what UpdateButton writes outlasts the
    // Button, which is rebuilt every frame.
    bool& held;
    std::shared_ptr<MouseData>& downData;
    std::shared_ptr<MouseData>& upData;
    std::shared_ptr<MouseData>& moveData;
    bool pressTwice;  // the right press starts its trail with the press position twice
};

// One button's frame; true when a click was recognised, which ends the frame.
bool UpdateButton(const Button& b, bool pressed, bool released, engine::Vector2 position,
                  const std::shared_ptr<MouseData>& fresh) {
    if (pressed) {
        b.held = true;
        fresh->SetType(std::string(b.down));
        // The record already holds this position once from Update, so a right press at (10, 10)
        // starts with two equal entries and a left press with one.
        if (b.pressTwice) fresh->AddNewPosition(position);
        b.downData = fresh;
        b.moveData = fresh;
        UserInputManager::Dispatch(fresh);
    } else if (released) {
        b.held = false;
        fresh->SetType(std::string(b.up));
        b.upData = fresh;
        UserInputManager::Dispatch(fresh);
        // A click needs a stored press, matching targets and a release strictly within the
        // threshold. The up event has already gone out by then, so listeners get up first and
        // click second.
        if (b.downData && TouchInputManager::CompareTargets(b.downData, fresh) &&
            fresh->time() - b.downData->time() < MouseInputManager::CLICK_THRESHOLD) {
            // The same record is renamed and sent again, so a listener that kept it from the up
            // event now sees the click name.
            fresh->SetType(std::string(b.click));
            UserInputManager::Dispatch(fresh);
            return true;
        }
    }
    if (b.held) {
        if (!b.moveData) b.moveData = b.downData;
        // The move record is the press record itself, so the press collects
        // the whole drag.
        if (b.moveData && !b.moveData->positionsList().empty() && b.moveData->GetLastPosition() != position) {
            // This renames the stored press record too, but its time remains that of the press, so
            // a drag does not lengthen the time allowed for a click. A pointer at rest sends
            // nothing, nor does the press frame itself, since its position is already last in the
            // trail.
            b.moveData->SetType(std::string(b.move));
            b.moveData->AddNewPosition(position);
            UserInputManager::Dispatch(b.moveData);
        }
    }
    return false;
}

}  // namespace

void MouseInputManager::Initialize() {
    PopulateDictionary(MouseInput::MOUSE_INPUT_LIST);
    // The stored records stay; clearing the flags is enough to stop move events until the next
    // press.
    _mouse_left_down = _mouse_right_down = false;
}

MouseInputManager::Frame MouseInputManager::PlatformFrame() {
    using engine::MouseButton;
    using engine::PointerPolling;
    Frame f;
    f.position = PointerPolling::mousePosition();
    f.leftDown = PointerPolling::GetMouseButtonDown(MouseButton::Left);
    f.leftUp = PointerPolling::GetMouseButtonUp(MouseButton::Left);
    f.rightDown = PointerPolling::GetMouseButtonDown(MouseButton::Right);
    f.rightUp = PointerPolling::GetMouseButtonUp(MouseButton::Right);
    return f;
}

void MouseInputManager::Update() { Update(PlatformFrame()); }

void MouseInputManager::Update(const Frame& frame) {
    // With an empty collection the whole frame is skipped, so the held flags and stored records do
    // not change either.
    if (collection.empty()) return;
    // Each call makes a separate record with its own hit test. The buttons must not share one,
    // because UpdateButton renames it and may keep it as the press.
    auto fresh = [&] {
        auto record = std::make_shared<MouseData>();
        record->AddNewPosition(frame.position);
        record->SetTarget2D(GetHit2DObject(frame.position));
        return record;
    };
    const Button left{MouseInput::BUTTON_DOWN_LEFT, MouseInput::BUTTON_UP_LEFT, MouseInput::BUTTON_CLICK_LEFT,
                      MouseInput::BUTTON_MOVE_LEFT, _mouse_left_down, mouseDownLeftData, mouseUpLeftData,
                      mouseMoveLeftData, false};
    const Button right{MouseInput::BUTTON_DOWN_RIGHT, MouseInput::BUTTON_UP_RIGHT, MouseInput::BUTTON_CLICK_RIGHT,
                       MouseInput::BUTTON_MOVE_RIGHT, _mouse_right_down, mouseDownRightData, mouseUpRightData,
                       mouseMoveRightData, true};
    // A recognised left click ends the frame: the right button waits for the next.
    if (UpdateButton(left, frame.leftDown, frame.leftUp, frame.position, fresh())) return;
    UpdateButton(right, frame.rightDown, frame.rightUp, frame.position, fresh());
}

}  // namespace game
