// Sliding a row or column: the strip of the line's cells plus exterior copies
// from the pool follows the pointer, then snaps to the grid. A slide that
// moved the line costs the pipeline's next card.
#include <algorithm>
#include <cmath>

#include "board/GameBoardController.h"
#include "core/ActionManager.h"
#include "core/GameStateManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "persistence/Preferences.h"

namespace game {
namespace {

constexpr float SNAP_GLIDE = 0.15f;
constexpr float SNAP_SETTLE = 0.1f;

bool IsRow(const SlideData& slide) { return slide.direction == SlideDirection::Horizontal; }

}  // namespace

// Indexes start at 1 along the line. From boardPos (3,2), index 5 gives (5,2) for a row and (3,5)
// for a column. Values outside the line are valid too and name the exterior places.
engine::Vector2 GameBoardController::LineCellPosition(const SlideData& slide, int index) const {
    auto i = static_cast<float>(index);
    return IsRow(slide) ? engine::Vector2{i, slide.boardPos.y} : engine::Vector2{slide.boardPos.x, i};
}

// Stops at the first heavy card, so at most one cell shakes per call, and only while the state is
// PLAYING.
bool GameBoardController::HasHeavyBlockOnSlidePos(const SlideData* slide, bool autoShake) {
    if (!slide) return false;
    const int length = IsRow(*slide) ? columns : rows;
    for (int d = 1; d <= length; ++d) {
        CardElementController* cell = GetCardElementFromPosition(LineCellPosition(*slide, d));
        if (!cell || cell->GetData()->type() != CardType::HEAVY) continue;
        if (autoShake && GameStateManager::currentState() == GameState::PLAYING) cell->AnimateHeavyShake();
        return true;
    }
    return false;
}

// All refusals come before anything is changed, so a false answer leaves the board, the pool and
// the game state as they were.
bool GameBoardController::StartSlide(const std::shared_ptr<SlideData>& value) {
    if (!value || isSliding) return false;
    CardElementController* grabbed = GetCardElementFromPosition(value->boardPos);
    if (!grabbed) return false;
    const int length = IsRow(*value) ? columns : rows;
    // Each cell of the line except the grabbed one needs a copy: a line of 5 takes 4 spares and
    // makes a strip of 9. Pool entries may be empty references, so only live ones count.
    const auto spares = std::count_if(slidePoolCardsList.begin(), slidePoolCardsList.end(),
                                      [](const auto& ref) { return static_cast<bool>(ref); });
    if (spares < length - 1) {
        // The pool fills a little after the grid appears.
        engine::Log::Warning("Slide refused: " + std::to_string(spares) + " spare cells, " +
                             std::to_string(length - 1) + " needed");
        return false;
    }

    slideHold_ = InputHold::Acquire();
    GameStateManager::ChangeState(GameState::SLIDING);
    // Must be set before BuildExteriorCopies, which reads the line from slideData.
    slideData = value;
    value->elementController = grabbed;
    slidingList.clear();
    BuildExteriorCopies(grabbed);
    const engine::Vector2 lastCell = LineCellPosition(*value, length), firstCell = LineCellPosition(*value, 1);
    // The names follow the cell index, not the size of the coordinate. Slide uses minSlidePos.x as
    // the upper limit of a row, but minSlidePos.y as the lower limit of a column.
    minSlidePos = GetCardLocalPosition(lastCell.x, lastCell.y).xy();
    maxSlidePos = GetCardLocalPosition(firstCell.x, firstCell.y).xy();
    isSliding = true;

    auto moving = [&](const CardElementController* cell) {
        return std::any_of(slidingList.begin(), slidingList.end(), [&](const auto& ref) { return ref.get() == cell; });
    };
    // Same-level links to the cards staying put are cut both ways ...
    for (auto& ref : slidingList) {
        CardElementController* c = ref.get();
        if (!c || c->GetData()->level == 0) continue;
        // Iterates over a copy because RemoveNeighbour changes the links while the loop runs.
        const CardList snapshot = c->GetNeighbours();
        for (const auto& n : snapshot) {
            CardElementController* m = GetCardElementFromPosition(n->position());
            if (!m || moving(m) || m->GetData()->level != c->GetData()->level) continue;
            m->RemoveNeighbour(c->GetData(), true);
            c->RemoveNeighbour(m->GetData(), false);
        }
    }
    // ... and the strip links along itself, wrap-around copies included.
    const bool row = IsRow(*value);
    for (auto& ref : slidingList) {
        CardElementController* c = ref.get();
        if (!c) continue;
        for (auto& other : slidingList) {
            CardElementController* o = other.get();
            if (!o || o == c) continue;
            float gap = row ? o->slidingCardData->x - c->slidingCardData->x : o->slidingCardData->y - c->slidingCardData->y;
            // Coordinates are whole numbers, so an exact gap of 1 means adjacent in the strip. In
            // a line of 5 grabbed at 3, cell 5 links to the copy of cell 1 at place 6. The link
            // takes slidingCardData because the copy's own data still has the board position of
            // its source.
            if (std::fabs(gap) == 1) c->AddNeighbour(o->slidingCardData->GetCopy(), false);
        }
    }
    for (auto& ref : slidingList)
        if (ref) ref->CheckNeighbours();
    ActionManager::OnSlideStarted();
    return true;
}

// Extends the line on both sides so that no gap shows while it moves. The grabbed cell needs no
// copy because Slide keeps it within the line: grabbed at 3 of 5, the strip covers -1 to 7 and
// shifts by at most 2 either way, so places 1 to 5 stay covered.
void GameBoardController::BuildExteriorCopies(CardElementController* grabbed) {
    const SlideData& slide = *slideData;
    const bool row = IsRow(slide);
    const int length = row ? columns : rows;
    const int b = static_cast<int>(row ? grabbed->GetData()->x : grabbed->GetData()->y);

    grabbed->slidingCardData = grabbed->GetData()->GetCopy();
    grabbed->isSliding = true;
    slidingList.emplace_back(grabbed);

    for (int d = 1; d <= length; ++d) {
        if (d == b) continue;
        CardElementController* m = GetCardElementFromPosition(LineCellPosition(slide, d));
        auto spareIt = std::find_if(slidePoolCardsList.begin(), slidePoolCardsList.end(),
                                    [](const auto& ref) { return static_cast<bool>(ref); });
        if (!m || spareIt == slidePoolCardsList.end()) continue;
        CardElementController* copy = spareIt->get();
        // Also drops the empty references found ahead of the chosen spare; the pointer is taken
        // first because the erase invalidates the iterator.
        slidePoolCardsList.erase(slidePoolCardsList.begin(), spareIt + 1);

        // Cells before the grabbed one are repeated past the end, the others before the start.
        // With length 5 and b = 3, cells 1 and 2 go to 6 and 7, and cells 4 and 5 go to -1 and 0.
        const int e = d < b ? d + length : d - length;
        const engine::Vector2 exterior = LineCellPosition(slide, e);
        copy->gameObject()->SetActive(true);
        copy->gameObject()->SetParent(holder.get());
        elementsList.emplace_back(copy);
        elementsDict[{exterior.x, exterior.y}] = copy;
        copy->gameObject()->SetLocalPosition(GetCardLocalPosition(exterior.x, exterior.y));

        copy->neighbours.clear();
        copy->SetData(m->GetData()->GetCopy());
        copy->isExtraCard = true;
        copy->slidingCardData = m->GetData()->GetCopy();
        copy->slidingCardData->SetPosition(exterior);
        m->slidingCardData = m->GetData()->GetCopy();
        const bool filled = m->GetData()->level != 0;
        copy->SetState(filled ? CardElementState::PASSIVE : CardElementState::EMPTY);
        copy->SetEmptyBackgroundFill(filled ? 0 : 1);
        copy->SetColorBackgroundFill(filled ? 1 : 0);
        m->isSliding = true;
        copy->isSliding = true;
        copy->ResetGraphicState();
        slidingList.emplace_back(m);
        slidingList.emplace_back(copy);
    }
    std::stable_sort(slidingList.begin(), slidingList.end(), [row](const auto& a, const auto& b) {
        return row ? a->slidingCardData->x < b->slidingCardData->x : a->slidingCardData->y < b->slidingCardData->y;
    });
}

void GameBoardController::Slide(const std::shared_ptr<SlideData>& value) {
    // Only the running slide's own pointer moves the strip.
    if (!isSliding || !value || value != slideData) return;
    CardElementController* grabbed = slideData->elementController.get();
    // If the grabbed cell is gone there is nothing to measure the movement from, so the slide is
    // ended rather than left open.
    if (!grabbed) {
        StartRoutine(EndSlide());
        return;
    }
    const engine::Vector3 p = grabbed->gameObject()->localPosition();
    // The pointer's movement is divided by the board's scale to get local units: 30 at scale 0.5
    // moves the strip by 60. A zero scale would divide by zero.
    float scale = gameObject()->localScale.x;
    if (scale == 0) scale = 1;
    engine::Vector2 delta = value->userData ? value->userData->GetDirection() / scale : engine::Vector2{};
    float shift;
    if (IsRow(*value)) {
        shift = delta.x;
        // The limit is applied to the grabbed cell and the resulting shift to the whole strip,
        // which keeps its spacing. With a row limit of 200, a cell at 150 and a shift of 80, the
        // shift is cut to 50.
        if (p.x + shift >= minSlidePos.x)
            shift = minSlidePos.x - p.x;
        else if (p.x + shift <= maxSlidePos.x)
            shift = maxSlidePos.x - p.x;
    } else {
        shift = delta.y;
        if (p.y + shift <= minSlidePos.y)
            shift = minSlidePos.y - p.y;
        else if (p.y + shift >= maxSlidePos.y)
            shift = maxSlidePos.y - p.y;
    }
    for (auto& ref : slidingList) {
        CardElementController* c = ref.get();
        if (!c) continue;
        engine::Vector3 q = c->gameObject()->localPosition();
        if (IsRow(*value))
            q.x += shift;
        else
            q.y += shift;
        c->gameObject()->SetLocalPosition(q);
    }
}

void GameBoardController::EndSlideOf(const std::shared_ptr<SlideData>& endedSlide) {
    if (!isActiveAndEnabled()) return;
    // A late release from another slide must not end the one now running.
    if (isSliding && slideData != endedSlide) return;
    StartRoutine(EndSlide());
}

// Finds the grid place nearest to the grabbed cell, moves the strip's data by that many cells,
// lets it glide there, then pools whatever ended outside the board. In a line of 5, dragging cell
// 3 to place 5 shifts all by 2: the copies of 4 and 5 land on 1 and 2, cells 1 to 3 on 3 to 5, and
// the original cells 4 and 5 go to the pool.
engine::Routine GameBoardController::EndSlide() {
    // A second release while the strip settles must not snap it again.
    if (!isSliding || endingSlide_) co_return;
    endingSlide_ = true;
    const bool row = slideData ? IsRow(*slideData) : true;
    CardElementController* grabbed = slideData ? slideData->elementController.get() : nullptr;
    bool changed = false;
    if (grabbed) {
        const engine::Vector3 exit = grabbed->gameObject()->localPosition();
        float best = 10000;
        // Starts at the cell's own position, so if no grid point is matched the line counts as
        // unmoved.
        engine::Vector2 newPos = grabbed->GetData()->position();
        for (engine::Vector2 point : realPosList) {
            float distance = engine::Vector2::Distance(point, exit.xy());
            if (distance >= best) continue;
            best = distance;
            if (auto it = boardPosDict.find({point.x, point.y}); it != boardPosDict.end()) newPos = it->second;
        }
        const engine::Vector2 from = grabbed->GetData()->position();
        changed = newPos != from;
        const engine::Vector2 shift = row ? engine::Vector2{newPos.x - from.x, 0} : engine::Vector2{0, newPos.y - from.y};

        // The strip moves as one, so any cell whose target lies on the grid gives the offset for
        // all, including those whose target has no entry.
        engine::Vector2 snap;
        for (auto& ref : slidingList) {
            CardElementController* c = ref.get();
            if (!c || !c->slidingCardData) continue;
            engine::Vector2 target = c->slidingCardData->position() + shift;
            if (auto it = realPosDict.find({target.x, target.y}); it != realPosDict.end())
                snap = it->second.xy() - c->gameObject()->localPosition().xy();
        }
        for (auto& ref : slidingList) {
            CardElementController* c = ref.get();
            if (!c || !c->slidingCardData) continue;
            // The data takes its new position before the glide, while elementsDict keeps its old
            // keys until it is rebuilt after the waits.
            c->GetData()->SetPosition(c->slidingCardData->position() + shift);
            engine::Vector2 to = c->gameObject()->localPosition().xy() + snap;
            c->MoveToPositionAfterSlide({to.x, to.y, 0});
        }
        slideSnapped_ = true;
        if (changed) PlayEndSlideSound();
    }
    co_await engine::WaitForSeconds(SNAP_GLIDE);
    co_await engine::WaitForSeconds(SNAP_SETTLE);

    for (std::size_t i = 0; i < elementsList.size();) {
        CardElementController* c = elementsList[i].get();
        if (c && !IsInBoard(*c->GetData())) {
            // The index is not advanced after an erase, because the next element has moved into
            // this slot.
            elementsList.erase(elementsList.begin() + static_cast<std::ptrdiff_t>(i));
            ReturnToPool(c);
            continue;
        }
        if (c) {
            // A copy that landed on the board is from now on an ordinary cell.
            c->isExtraCard = false;
            c->isSliding = false;
        }
        ++i;
    }
    // The keys date from before the snap, and some point to pooled cells. The rebuild must come
    // before the drop and the evaluation, which look up cells by position.
    elementsDict.clear();
    for (auto& ref : elementsList)
        if (CardElementController* c = ref.get()) elementsDict[{c->GetData()->x, c->GetData()->y}] = c;
    slideSnapped_ = false;
    // The glide hands back PLAYING; without a grabbed cell nothing glided.
    if (GameStateManager::currentState() == GameState::SLIDING) GameStateManager::ChangeState(GameState::PLAYING);

    // The slide lets go as its last step begins: the drop's fill takes the
    // hold over at once, and an evaluation in place may test for game over.
    slideHold_.Release();
    if (changed) {
        ActionManager::OnSlideFinished();
        FillCardOnRandomPosition();
    } else {
        EvaluateAfterMove();
    }
    // Cleared only after the drop or evaluation, so StartSlide refuses a new slide until this one
    // is fully taken down.
    slideData = nullptr;
    isSliding = false;
    slidingList.clear();
    endingSlide_ = false;
    co_await engine::WaitForFrame();
}

// The caller must already have removed the cell from elementsList; otherwise the same cell would
// be both on the board and available as a spare.
void GameBoardController::ReturnToPool(CardElementController* cell) {
    slidePoolCardsList.emplace_back(cell);
    engine::SceneObject* o = cell->gameObject();
    o->SetParent(slidePool.get());
    o->anchoredPosition = {0, 0};
    o->positionZ = 0;
    o->SetActive(false);
    cell->ResetGraphicState();
    // Spare cells wait empty and unlinked, as the pool started.
    cell->neighbours.clear();
    cell->isSliding = false;
    cell->isExtraCard = false;
    cell->SetData(std::make_shared<CardData>(0, 0, 0));
}

void GameBoardController::PlayEndSlideSound() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    // Stopping first makes a sound that is still playing start over, and silences it when sound is
    // switched off.
    source->Stop();
    if (SoundModel::soundEnabled()) source->Play();
}

}  // namespace game
