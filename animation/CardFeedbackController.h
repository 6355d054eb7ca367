#pragma once
// The small extras a card cell plays on top of its own animations: a settle
// when a card lands, and a soft edge running just ahead of an erase wipe.
// Neither touches the game state nor waits on anything the cell waits on:
// they only scale the card's face and tint a few bands that nothing else
// animates, so the cell's timings and states are exactly what they were.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class CardFeedbackController : public engine::Component {
public:
    // The face lands a little large and shrinks into place.
    static constexpr float SETTLE_SCALE = 1.06f;
    static constexpr float SETTLE_TIME = 0.16f;
    // Bands beyond the wipe's cut, each a share of the card's side, fading
    // out away from the colour.
    static constexpr int EDGE_BANDS = 3;
    static constexpr float EDGE_BAND_SHARE = 0.06f;
    static constexpr std::array<float, EDGE_BANDS> EDGE_ALPHAS{0.55f, 0.3f, 0.12f};

    // --- scene settings (the cell template) ---
    engine::ObjectRef face;  // what settles: the card's lifting content
    engine::ObjectRef edge;  // a mask the shape of the card, holding the bands
    std::array<engine::Ref<engine::Image>, EDGE_BANDS> bands;

    // The level the cell last drew, so a merge can tell what it added.
    int shownLevel = 0;

    void Settle();
    // Follows `wipe` (a filled image draining towards its origin) for
    // `duration`, feathering its cut in `colour`.
    void SoftenWipe(engine::Ref<engine::Image> wipe, engine::Color colour, float duration);
    bool IsSettling() const { return settling_; }
    bool IsSoftening() const { return softening_; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine SettleRoutine();
    engine::Routine SoftenRoutine(engine::Ref<engine::Image> wipe, engine::Color colour, float duration);
    void PlaceBands(const engine::Image& wipe, engine::Color colour, float strength);
    void HideEdge();
    void RestFace();

    engine::RoutineHandle settle_, soften_;
    bool settling_ = false, softening_ = false;
};

}  // namespace game
