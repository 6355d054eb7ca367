// The time-trial and challenge games' parts of the game screen.
#include "engine/Log.h"
#include "flow/ChallengesModel.h"
#include "flow/ModeGames.h"
#include "flow/TimeTrialClock.h"
#include "scenes/ModeParts.h"
#include "scenes/UiKit.h"
#include "ui/ChallengesDialogController.h"
#include "ui/DialogInputGuard.h"
#include "ui/DialogsManager.h"
#include "ui/ModeHudController.h"
#include "ui/ModeResultDialogController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

// As wide as the room the top colour has between the pipeline and the pause button.
constexpr engine::Vector2 MODE_LINE_SIZE{470, 200};
constexpr float ROW_WIDTH = 940;
constexpr float ROW_HEIGHT = 110;
constexpr float ROW_GAP = 10;
// Rows are 120 apart, so the twelfth is centred at 660 - 11 * 120 = -660 and ends at -715, above
// the Back button's top at -805. More rows than MAX_ROWS would run into that button.
constexpr float FIRST_ROW_Y = 660;
// Rows the list has room for on the screen.
constexpr std::size_t MAX_ROWS = 12;

void LeftAligned(engine::Text* t) { t->alignment = engine::TextAnchor::MiddleLeft; }

// A dialog's frame with its controller on it, built inactive: activate it once its parts are in.
template <typename Controller>
Controller* MakeDialog(const char* name, SceneObject* dialogs, float backdropAlpha, SceneObject*& panel) {
    // Sets what the dialogs here have in common. Controller must offer parentWhenVisible, backdrop
    // and panel; the frame's panel goes back through the reference, since callers hang their parts
    // on it.
    DialogFrame frame = MakeDialogFrame(name, dialogs, backdropAlpha);
    auto* dialog = frame.root->AddComponent<Controller>();
    dialog->parentWhenVisible = dialogs;
    dialog->backdrop = frame.backdrop;
    dialog->panel = frame.panel;
    panel = frame.panel;
    return dialog;
}

// `i` is the place in the list and decides the height and what PlayRow() receives; `index` is the
// challenge's own number and only names the button. The two need not be equal.
void BuildChallengeRow(ChallengesDialogController* dialog, SceneObject* panel, std::size_t i, int index) {
    // Rows run downwards from the first: i = 0 gives 660, i = 3 gives 660 - 3 * 120 = 300.
    const float y = FIRST_ROW_Y - static_cast<float>(i) * (ROW_HEIGHT + ROW_GAP);
    ButtonParts row = MakeButton(modebuttons::Challenge(index), panel, "", {0, y}, {ROW_WIDTH, ROW_HEIGHT},
                                 ButtonStyle::Soft, [dialog, i] { dialog->PlayRow(i); });
    ChallengesDialogController::Row parts;
    parts.object = row.object;

    // The row's left edge, -470. The card's centre lies 65 further in, so the card covers -445 to
    // -365.
    const float left = -ROW_WIDTH / 2;
    SceneObject* card = Node("Card", row.object, {left + 65, 0}, {80, 90});
    parts.card = AddImage(card, "rounded", engine::Color::White());
    parts.number = Label("Number", card, "", BODY_SIZE, {0, 0}, {80, 90}, true, false);
    FollowTheme(parts.number->gameObject(), false);

    // A label is placed by its centre: 130 is where the text begins and 300 is half its width.
    // Name and goal therefore both start at -340 and end at 260, short of the best column, which
    // begins at 320.
    engine::Text* name = Label("Name", row.object, "", BODY_SIZE, {left + 130 + 300, 20}, {600, 56}, true);
    LeftAligned(name);
    parts.name = name;
    engine::Text* goal = Label("Goal", row.object, "", SMALL_SIZE - 6, {left + 130 + 300, -26}, {600, 44});
    LeftAligned(goal);
    parts.goal = goal;

    Label("BestCaption", row.object, "Best", SMALL_SIZE - 6, {ROW_WIDTH / 2 - 80, 22}, {140, 40});
    parts.best = Label("Best", row.object, "", BODY_SIZE, {ROW_WIDTH / 2 - 80, -20}, {140, 56}, true);
    // Row i must land at rows[i], because the button passes `i` to PlayRow(). Build the rows in
    // order from 0, without gaps.
    dialog->rows.push_back(parts);
}

}  // namespace

void BuildModeHud(SceneObject* textHolders) {
    SceneObject* line = Node("ModeLine", textHolders, {0, 0}, MODE_LINE_SIZE);
    // Kept inactive until both texts are assigned, so the clock and the HUD controller first
    // become active on a finished line.
    line->SetActive(false);
    line->AddComponent<TimeTrialClock>();
    auto* hud = line->AddComponent<ModeHudController>();
    // The countdown and the goal fill the same box, so showing both at once would draw one over
    // the other.
    hud->countdownText = Label("Countdown", line, "", 120, {0, 0}, MODE_LINE_SIZE, true, false);
    hud->goalText = Label("ChallengeGoal", line, "", SMALL_SIZE - 4, {0, 0}, MODE_LINE_SIZE, true);
    line->SetActive(true);
}

ChallengesDialogController* BuildChallengesDialog(SceneObject* dialogs) {
    SceneObject* o = nullptr;
    auto* dialog = MakeDialog<ChallengesDialogController>("ChallengesDialog", dialogs, 1.0f, o);
    Label("Title", o, "Challenges", TITLE_SIZE, {0, 810}, {1000, 140}, true);

    const auto& challenges = ChallengesModel::GetChallenges();
    // Stops at whichever is smaller, the number of challenges or MAX_ROWS. With 14 challenges,
    // rows 0 to 11 are built and the warning below tells of the cut; with none, the dialog has
    // only its title and Back button.
    for (std::size_t i = 0; i < challenges.size() && i < MAX_ROWS; ++i) BuildChallengeRow(dialog, o, i, challenges[i]->index);
    if (challenges.size() > MAX_ROWS)
        engine::Log::Warning("Challenges: the list shows the first " + std::to_string(MAX_ROWS) + " challenges");

    MakeButton(modebuttons::CHALLENGES_BACK, o, "Back", {0, -870}, {500, 130}, ButtonStyle::Primary, [dialog] {
        dialog->Hide(true);
        DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    });
    // Comes after the loop so that the controller has all its rows when it becomes active.
    dialog->gameObject()->SetActive(true);
    return dialog;
}

ModeResultDialogController* BuildModeResultDialog(SceneObject* dialogs) {
    // Opaque: the board's enlarged last card would show through beside this one.
    SceneObject* o = nullptr;
    auto* dialog = MakeDialog<ModeResultDialogController>("ModeResultDialog", dialogs, 1.0f, o);

    dialog->titleText = Label("Title", o, "", TITLE_SIZE, {0, 620}, {1000, 140}, true);
    SceneObject* card = Node("Card", o, {0, 300}, {300, 400});
    dialog->cardImage = AddImage(card, "rounded", engine::Color::White());
    engine::Text* level = Label("Level", card, "", 130, {0, 0}, {300, 400}, true, false);
    FollowTheme(level->gameObject(), false);
    dialog->cardLevelText = level;
    dialog->nameText = Label("Name", o, "", HEADING_SIZE, {0, 20}, {1000, 100}, true);

    // The caption ends at -20, aligned right, and its value starts at 20, aligned left, so the
    // pair meets around the middle whatever the length of either text. The best line below repeats
    // this.
    engine::Text* caption = Label("ResultCaption", o, "", BODY_SIZE, {-170, -100}, {300, 70});
    caption->alignment = engine::TextAnchor::MiddleRight;
    dialog->resultCaption = caption;
    engine::Text* value = Label("Result", o, "", BODY_SIZE, {170, -100}, {300, 70}, true);
    LeftAligned(value);
    dialog->resultValue = value;
    // This caption never changes, so the controller is not given it; the result's caption is
    // handed over because its text starts empty.
    engine::Text* bestCaption = Label("BestCaption", o, "Best", BODY_SIZE, {-170, -180}, {300, 70});
    bestCaption->alignment = engine::TextAnchor::MiddleRight;
    engine::Text* best = Label("Best", o, "", BODY_SIZE, {170, -180}, {300, 70}, true);
    LeftAligned(best);
    dialog->bestValue = best;
    dialog->newBestText = Label("NewBest", o, "", BODY_SIZE, {0, -270}, {800, 70}, true);

    MakeButton(modebuttons::AGAIN, o, "Play again", {0, -460}, {560, 150}, ButtonStyle::Primary, [dialog] {
        dialog->Hide(true);
        // PlayAgain() returns false when no game was started. This dialog is already hiding by
        // then, so the menu is shown to leave the player somewhere to go.
        if (!ModeGames::PlayAgain()) DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    });
    MakeButton(modebuttons::MENU, o, "Menu", {0, -640}, {560, 130}, ButtonStyle::Soft, [dialog] {
        dialog->Hide(true);
        DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    });
    // Activated last, once the texts and the card's image are all in the controller's fields.
    dialog->gameObject()->SetActive(true);
    return dialog;
}

}  // namespace game
