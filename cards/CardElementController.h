#pragma once
// One card cell: on the board (one per position, plus the spare cells that
// slides borrow) or in the pipeline. It owns a copy of the card it shows and a
// state derived from it. The look is kept to the essentials here; input,
// chains and the full animations build on this class.
#include <memory>
#include <vector>

#include "core/CardData.h"
#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace game {

// The scene objects a cell is drawn with, made by the cell template.
struct CardElementParts {
    engine::ObjectRef background;        // the colour background (fillable)
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> emptyBackgroundImage;  // the empty-card fill
    engine::ObjectRef circleMask;        // clips the press circle to the card
    engine::ObjectRef circle;            // grows from the finger on a press
    engine::Ref<engine::Image> circleImage;
    engine::Ref<engine::Text> levelText;
};

class CardElementController : public engine::Component {
public:
    explicit CardElementController(CardElementParts parts = {});

    // --- the record and the state ---
    // Stores a copy of `cardValue`, never the caller's object.
    void SetData(const std::shared_ptr<CardData>& cardValue, bool inPipeline = false);
    void CheckDataForState(bool inPipeline);
    void SetState(CardElementState value);
    // The cell's own record, not a copy.
    const std::shared_ptr<CardData>& GetData() const { return data; }
    CardElementState GetState() const { return state; }

    // Fills the cell from a saved or generated card, one card of the board's
    // initial fill or restore; counts as one card placed.
    void FillCardFromSavedData(const std::shared_ptr<CardData>& value);

    // --- neighbours and chains ---
    void UpdateNeighbours(std::vector<std::shared_ptr<CardData>> value);
    const std::vector<std::shared_ptr<CardData>>& GetNeighbours() const { return neighbours; }
    // The link rule between a reference card and one of its neighbours.
    static bool IsLinked(const CardData& reference, const CardData& neighbour);
    // ACTIVE when a neighbour links to this card, PASSIVE otherwise.
    void CheckNeighbours();
    // The chain through this card: the linked same-level cards reachable
    // through ACTIVE cells, this card included, each record once.
    CardList GetNeighboursRecursive(const CardList& existingNeighbours, bool filterByLevelAndType,
                                    bool neighboursSliding);

    // --- the look (essentials; the animated versions replace the bodies) ---
    void UpdateUI();
    void SetEmptyBackgroundFill(float amount);
    // Sizes the cell and its background alike.
    void SetSize(engine::Vector2 size);
    // The empty grid appearing: the empty fill grows in from `direction`.
    void AnimateAtCreateCard(FillDirection direction);
    void AnimateAtFill(const std::shared_ptr<CardData>& card);
    // Collapses the press circle.
    void AnimateAtInputUp();
    bool IsInputAnimationShowing() const;
    void AnimateInPipelineCreate();
    void AnimateInPipeline(engine::Vector3 position, engine::Vector3 scale);
    void AnimateInPipeLineAtGrab();
    // The pipeline's current card echoing a press on the board at `inputPos`
    // (a point relative to the card's centre), and its release.
    void AnimateInPipeLineAtInputDown(engine::Vector2 inputPos);
    void AnimateInPipeLineAtInputUp();
    // Ends with the card cleared (level 0, no blocked sides, EMPTY).
    void AnimateAtEraseGameOver(FillDirection direction);

    const CardElementParts& parts() const { return parts_; }

    // --- fields other parts of the game read and set ---
    std::shared_ptr<CardData> data = std::make_shared<CardData>();
    std::shared_ptr<CardData> previousData = std::make_shared<CardData>();
    CardElementState state = CardElementState::EMPTY;
    CardElementState previousState = CardElementState::EMPTY;
    std::vector<std::shared_ptr<CardData>> neighbours;
    bool isTransitioning = false;
    bool isSliding = false;
    std::shared_ptr<CardData> slidingCardData;
    bool isExtraCard = false;

    // Erase sounds in the current move; back to 0 when a fill starts.
    static int onEraseCombo;

protected:
    void Awake() override;

private:
    void ResetCircle();

    CardElementParts parts_;
};

}  // namespace game
