#pragma once
// A full-screen panel shown and hidden by id through the DialogsManager.
// Shown, it sits under its visible parent, covers it and pops in by scale;
// a dialog with a backdrop keeps that dim over the whole screen while only
// its panel grows, the dim fading in alongside. Hidden, it slides one canvas
// away in a random direction, is parked at the cell of its id above the
// screen and deactivated.
//
// Subclasses extend the creation hook (Awake: run the base first) and may
// override Show(bool) (call the base first, then refresh their content).
// Overriding Show(bool) hides the Show() overload: add
// `using DialogController::Show;` to keep it.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "ui/DialogId.h"

namespace game {

class DialogController : public engine::Component {
public:
    // --- scene settings ---
    DialogId dialogId = DialogId::Preloader;
    DialogStatus status = DialogStatus::Hidden;
    DialogStatus startupStatus = DialogStatus::Hidden;
    engine::ObjectRef parentWhenVisible;  // may be empty: stays where it is
    engine::ObjectRef parentWhenHidden;   // empty: the main canvas
    float showAnimationDuration = 0.2f;
    float hideAnimationDuration = 0.1f;
    // The full-screen dim behind the panel; empty: none. It never scales, so
    // the board cannot show around a panel still growing.
    engine::ObjectRef backdrop;
    // What pops in by scale; empty: the whole dialog.
    engine::ObjectRef panel;
    // The nearest canvas above the dialog, found when it is created.
    engine::Ref<engine::Canvas> mainCanvas;

    void Show() { Show(false); }
    virtual void Show(bool animate);
    void Hide() { Hide(false); }
    virtual void Hide(bool animate);

    void ShowInstant();
    void HideInstant();
    // Scale 0, shown, then a pop-in tween hosted by the tween engine; the
    // backdrop fades in from clear over the same time.
    engine::Routine ShowAnimateRoutine();
    // A slide of one canvas up, right, down or left, then parked.
    engine::Routine HideAnimateRoutine();
    void InitialHide() { Hide(); }

    // Popping in or sliding out; buttons ignore presses meanwhile.
    bool IsAnimating() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Image* BackdropImage() const;

    engine::RoutineHandle hideRoutine_;
    engine::RoutineHandle hideTween_;
    engine::RoutineHandle showTween_;
    engine::RoutineHandle backdropFade_;
    // How dim the backdrop rests.
    float backdropAlpha_ = 1;
};

}  // namespace game
