/*
 * Assembles the whole game screen and connects its parts. Build makes the services, the board
 * scene, the HUD and the dialogs in that order, then a game manager on an inactive object.
 * WireFlow fills the hooks through which the manager, the board and the pipeline reach each other,
 * the dialogs and the texts. The manager's object is activated at the very end, so the flow starts
 * with everything in place. The board is already awake when its hooks are filled, so nothing in
 * between may depend on them.
 */
#include "scenes/GameScreen.h"

#include "animation/AnimatorExecutive.h"
#include "audio/MusicManager.h"
#include "board/GameBoardController.h"
#include "cards/CardTypeModel.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "core/ActionsModel.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/StorageManager.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ModeParts.h"
#include "scenes/UiKit.h"
#include "scenes/UpgradesDialogScene.h"
#include "services/ConnectivityManager.h"
#include "services/LeaderboardServices.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTextController.h"
#include "ui/BoardCursorController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/KeyboardShortcutsController.h"
#include "ui/LeaderboardContentController.h"
#include "ui/MessageAlertController.h"
#include "ui/DialogId.h"
#include "ui/TopColorTextController.h"

namespace game {

namespace {

// Shows the card-type dialog for `card`, popping in.
void ShowCardType(const std::shared_ptr<CardData>& card) {
    auto* dialog = CardTypeDialogController::GetInstance();
    // Without a dialog or a card nothing happens. Otherwise the data goes in first, so the dialog
    // never opens on the previous card.
    if (!dialog || !card) return;
    dialog->SetData(card);
    dialog->Show(true);
}

// Needs the scene, the HUD and the manager already stored in the screen. The hooks capture the
// manager and the board as plain pointers, so both must outlive them. The texts and panels are
// looked up at each call instead, and a missing one is skipped.
void WireFlow(GameScreen& screen) {
    GameManager* manager = screen.manager;
    HudParts& hud = screen.hud;
    GameManagerHooks& h = manager->hooks;
    h.showMenuDialog = [] { DialogsManager::ShowDialog(DialogId::MenuDialog, true); };
    h.showPauseDialog = [] { DialogsManager::ShowDialog(DialogId::PauseDialog, true); };
    h.topColorUpdateUI = [](bool playSound, bool shouldWait) {
        if (auto* t = TopColorTextController::GetInstance()) t->UpdateUI(playSound, shouldWait);
    };
    h.topColorEnable = [] {
        if (auto* t = TopColorTextController::GetInstance()) t->EnableText();
    };
    h.topColorDisable = [] {
        if (auto* t = TopColorTextController::GetInstance()) t->DisableText();
    };
    h.topColorReset = [] {
        if (auto* t = TopColorTextController::GetInstance()) t->Reset();
    };
    h.tutorialTextDisable = [] {
        if (auto* t = TutorialTextController::GetInstance()) t->DisableText();
    };
    // The panel reads the ended game before the flow clears the session.
    h.leaderboardReset = [] {
        if (auto* panel = GameOverClassicDialogController::GetInstance()) panel->UpdateUI();
        if (auto* posting = LeaderboardContentController::GetInstance()) posting->ResetUI();
    };
    // A tutorial started again (from the menu, or by a restart) begins afresh.
    h.startTutorial = [manager] {
        // Ended before the new one is added, while GetInstance can still find it; both sit on the
        // manager's object.
        if (auto* old = TutorialManager::GetInstance()) old->End();
        if (auto* t = TopColorTextController::GetInstance()) t->Reset();
        manager->gameObject()->AddComponent<TutorialManager>()->StartTutorial();
    };
    manager->pauseButton = screen.scene.pauseButton;
    manager->restartButton = hud.restartButton;
    // The manager's leaderboard content is the whole game-over panel, which also holds the posting
    // row.
    manager->leaderboardContent = hud.gameOverPanel;

    GameBoardController* board = screen.scene.board;
    BoardHooks& b = board->hooks;
    b.startGame = [manager] { manager->StartGame(); };
    b.updateSession = [](bool dispatch) { GameModel::UpdateSession(dispatch); };
    // Time-trial and challenge games play on a session of their own, never saved.
    b.saveGame = [] {
        if (!GameModel::PlaysOwnSession()) StorageManager::SaveGame();
    };
    b.preGameOver = [manager] { manager->PreGameOver(); };
    b.gameOver = [manager](bool goalAchieved) { manager->GameOver(goalAchieved); };
    // Reads the hook assigned above, so that assignment has to stay ahead of this line.
    b.updateUI = h.topColorUpdateUI;
    b.announceTopColor = [](std::shared_ptr<CardData> top) {
        if (top) ActionsModel::OnTopColorChanged.Invoke(top->colorRGBA());
    };
    // Unlike the announcement above, which passes on the raw colour value, the text needs the
    // card's colour entry. A card without one leaves the text as it was.
    b.updateTopColor = [](std::shared_ptr<CardData> top) {
        auto* text = TopColorTextController::GetInstance();
        if (!text || !top) return;
        if (auto colour = top->GetCardColor()) text->UpdateColor(*colour);
    };
    b.showCardTypeDialog = ShowCardType;
    b.tutorialBoardChecked = [] {
        if (auto* t = TutorialManager::GetInstance()) t->CheckStepRequirements();
    };
    // A hook of the manager that runs on the board: the board starts the erase routine and the
    // manager gets back what StartRoutine returns.
    h.eraseBoardWave = [board] { return board->StartRoutine(board->GameOverEraseWave(true)); };

    PipelineHooks& p = screen.scene.pipeline->hooks;
    // The pipeline asks and records here which card types have been explained, so that knowledge
    // stays in the model and not in the pipeline.
    p.isCardTypeRevealed = [](CardType type) { return CardTypeModel::GetCardTypeRevealed(type); };
    p.setCardTypeRevealed = [](CardType type) { CardTypeModel::SetCardTypeRevealed(type); };
    p.showCardTypeDialog = ShowCardType;
}

}  // namespace

std::optional<GameScreen> GameScreen::Build(const GameSceneSettings& settings) {
    using engine::SceneObject;
    // Services first: the board, the flow and the dialogs use them as soon as they wake.
    SceneObject* services = SceneObject::Create("Services");
    GameScreen screen;
    screen.storage = services->AddComponent<StorageManager>();
    SceneObject::Create("AnimatorExecutive", services)->AddComponent<AnimatorExecutive>();
    screen.themes = SceneObject::Create("ColorThemes", services)->AddComponent<ColorThemeManager>();
    MusicManager::Create(services);

    auto scene = GameScene::Build(settings);
    if (!scene) {
        // A refused scene has created nothing, so removing the services root, with the children
        // made above, undoes the whole build.
        SceneObject::Destroy(services);
        return std::nullopt;
    }
    screen.scene = *scene;
    screen.hud = BuildHud(screen.scene);
    BuildModeHud(screen.scene.textHoldersContent);
    // Over the board and the HUD, under the dialogs.
    BoardCursorController::Create(screen.scene.canvas, screen.scene.board);
    // Last on the canvas, so a shown dialog covers everything else.
    SceneObject* dialogs = uikit::Cover("Dialogs", screen.scene.canvas);
    // The dialogs are built before the game manager, so their buttons look it up when pressed.
    screen.menu = BuildMenuDialog(dialogs);
    screen.pause = BuildPauseDialog(dialogs);
    screen.cardType = BuildCardTypeDialog(dialogs);
    BuildLeaderboardDialog(dialogs);
    // Over the dialogs: it says why the leaderboard could not be reached.
    MessageAlertController* messageAlert = BuildMessageAlert(screen.scene.canvas);
    // One for the whole run: it outlives the screen.
    if (!ConnectivityManager::GetInstance())
        SceneObject::Create("ConnectivityManager")->AddComponent<ConnectivityManager>();
    // Built after the alert yet not over it: they go into the dialogs cover, whose place on the
    // canvas was fixed earlier.
    BuildUpgradesDialog(dialogs);
    BuildChallengesDialog(dialogs);
    BuildModeResultDialog(dialogs);

    SceneObject* flow = SceneObject::Create("GameManager", services);
    // Kept inactive while the hooks and shortcuts are attached; otherwise the manager could wake
    // with its hooks still empty.
    flow->SetActive(false);
    screen.manager = flow->AddComponent<GameManager>();
    WireFlow(screen);
    // The leaderboard's requests run on the game manager.
    AddLeaderboardService::Initialize(screen.manager);
    GetLeaderboardListService::Initialize(screen.manager);
    // A local copy for the lambda below, which would otherwise have to refer to the screen, a
    // local that is gone once this function returns.
    GameManager* manager = screen.manager;
    auto* shortcuts = flow->AddComponent<KeyboardShortcutsController>();
    // Pairs each dialog with the button that leaves it. The dialog is part of the pair because two
    // of them share the same close name. Pause maps to Resume, so leaving it also resumes the
    // game. The menu dialog has no entry.
    shortcuts->Wire(
        [manager] { manager->PauseButtonHandler(); },
        {{DialogId::LeaderboardDialog, buttons::LEADERBOARD_CLOSE},
         {DialogId::CardTypeDialog, buttons::CLOSE},
         {DialogId::UpgradesDialog, buttons::CLOSE},
         {DialogId::ChallengesDialog, modebuttons::CHALLENGES_BACK},
         {DialogId::ModeResultDialog, modebuttons::MENU},
         {DialogId::PauseDialog, buttons::RESUME}},
        screen.scene.pauseButton);
    // The alert is matched by its object, as it is not among the dialogs listed by id above.
    shortcuts->alertButtons = {{messageAlert->gameObject(), buttons::ALERT_OK}};
    flow->SetActive(true);
    return screen;
}

}  // namespace game
