#include "app/GameCommands.h"

#include <optional>

#include "audio/MusicManager.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/Gamepad.h"
#include "engine/Json.h"
#include "engine/Keyboard.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScreen.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"

namespace app {
namespace {

using game::CardElementController;
using game::GameBoardController;

CardElementController& Cell(game::GameScreen& screen, const std::vector<std::string>& a, std::size_t at) {
    int x = ScriptRunner::Integer(a[at], "COLUMN"), y = ScriptRunner::Integer(a[at + 1], "ROW");
    GameBoardController& board = *screen.scene.board;
    auto* cell = board.GetCardElementFromPosition(static_cast<float>(x), static_cast<float>(y));
    if (!cell)
        throw ScriptError("no cell at column " + std::to_string(x) + ", row " + std::to_string(y) + " of a " +
                          std::to_string(board.columns) + " x " + std::to_string(board.rows) + " board");
    return *cell;
}

engine::Vector2 ScreenPoint(const CardElementController& cell) { return cell.gameObject()->position().xy(); }

std::string Blocked(const std::shared_ptr<game::CardData>& card) {
    auto sides = card->_blockedSidesData;
    if (!sides) return "0000";
    // The authored order: top, right, bottom, left.
    return std::string() + (sides->top ? '1' : '0') + (sides->right ? '1' : '0') + (sides->bottom ? '1' : '0') +
           (sides->left ? '1' : '0');
}

engine::Vector2 SlideAxis(const std::string& direction, int cells) {
    engine::Vector2 axis;
    if (direction == "left") axis = {-1, 0};
    else if (direction == "right") axis = {1, 0};
    else if (direction == "up") axis = {0, 1};
    else if (direction == "down") axis = {0, -1};
    else throw ScriptError("DIRECTION must be left, right, up or down, not '" + direction + "'");
    if (cells < 0 || cells > 16) throw ScriptError("CELLS must be between 0 and 16");
    return axis;
}

// Presses the cell, waits past the drag delay, drags `cells` card sizes
// along the axis in small steps, and releases.
void Slide(platform::HeadlessPlatform& platform, game::GameScreen& screen, CardElementController& cell,
           engine::Vector2 axis, int cells) {
    GameBoardController& board = *screen.scene.board;
    float scale = board.gameObject()->lossyScale().x;
    float length = (axis.x != 0 ? board.cardSize.x : board.cardSize.y) * static_cast<float>(cells) * scale;
    engine::Vector2 from = ScreenPoint(cell);
    platform.Press(from);
    platform.StepFrames(4);  // past the drag delay
    const float step = 20 * scale;  // well above the drag threshold per sample
    float moved = 0;
    while (moved < length) {
        moved = std::min(length, moved + step);
        platform.Move(from + axis * moved);
        platform.StepFrame();
    }
    platform.Release(from + axis * length);
    platform.StepFrame();
}

// While the splash shows, the game screen is loading behind it and none of
// its parts exist yet.
std::string Loading(const game::GameScreen& screen) {
    if (screen.manager) return "";
    const std::string& scene = engine::SceneManager::activeScene();
    return "the game screen is still loading (scene " + (scene.empty() ? std::string("none") : scene) + ")";
}

// Waits (bounded) for the game screen to come through the splash.
void NeedScreen(ScriptRunner& runner, const game::GameScreen& screen, const std::string& command) {
    runner.WaitUntil(command, [&screen] { return Loading(screen); });
}

// The name of the scene on screen; a game screen built directly (as tests
// do) is the game scene all the same.
std::string SceneName(const game::GameScreen& screen) {
    const std::string& scene = engine::SceneManager::activeScene();
    if (!scene.empty()) return scene;
    return screen.manager ? "GameScene" : "";
}

// Why the screen cannot take a player's input yet, or "" once it can. Its
// first frames run before the flow has shown the menu or begun the tutorial,
// and a game being dealt is not there to touch until it is in play: input
// then would act on a half-started screen (a game started under the
// starting tutorial saves its empty session over the player's game).
std::string StartingUp(const game::GameScreen& screen) {
    if (!screen.manager) return Loading(screen);
    game::GameState state = game::GameStateManager::currentState();
    // The first menu, or what it was swapped for (upgrades, the challenge
    // list), settled on screen: a player can already press its buttons.
    bool dialogShown = game::DialogsManager::IsAnyDialogShown() && !game::DialogsManager::IsAnyDialogAnimating();
    if ((state == game::GameState::INITIALIZED || state == game::GameState::LOADING_GAME_DATA) && !dialogShown)
        return "the game screen is still starting (state " + game::ToString(state) + ")";
    return "";
}

// Started up and no dialog on its way in or out: what a press on a dialog's
// button needs, since the buttons refuse presses while a dialog moves.
std::string Unsettled(const game::GameScreen& screen) {
    std::string starting = StartingUp(screen);
    if (!starting.empty()) return starting;
    if (game::DialogsManager::IsAnyDialogAnimating()) return "a dialog is still moving";
    return "";
}

// Taps a button in its middle, as a finger would.
void TapButton(platform::HeadlessPlatform& platform, engine::SceneObject* button, const std::string& command) {
    if (!button || !button->activeInHierarchy()) throw ScriptError(command + ": its button is not on screen");
    platform.Tap(button->position().xy());
}

// The named button of a shown dialog.
engine::SceneObject* ButtonOf(const game::DialogController* dialog, const char* name) {
    engine::SceneObject* found = game::uikit::FindButton(name);
    return found && found->IsChildOf(dialog->gameObject()) ? found : nullptr;
}

// The keys a script may press, by the names the player sees on them.
engine::Key KeyNamed(const std::string& name) {
    using engine::Key;
    static const std::pair<const char*, Key> NAMED[] = {
        {"Left", Key::Left},   {"Right", Key::Right}, {"Up", Key::Up},         {"Down", Key::Down},
        {"Enter", Key::Enter}, {"Space", Key::Space}, {"Tab", Key::Tab},       {"Escape", Key::Escape},
        {"Backspace", Key::Backspace},
    };
    for (auto& [n, key] : NAMED)
        if (name == n) return key;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    throw ScriptError("key: no key named '" + name + "' (Left, Right, Up, Down, Enter, Space, Tab, Escape, A-Z)");
}

// The pad's buttons and axes a script may work, by the names of SDL's
// game-controller layout.
const std::pair<const char*, engine::PadButton> PAD_BUTTONS[] = {
    {"A", engine::PadButton::A},
    {"B", engine::PadButton::B},
    {"X", engine::PadButton::X},
    {"Y", engine::PadButton::Y},
    {"Back", engine::PadButton::Back},
    {"Guide", engine::PadButton::Guide},
    {"Start", engine::PadButton::Start},
    {"LeftStick", engine::PadButton::LeftStick},
    {"RightStick", engine::PadButton::RightStick},
    {"LeftShoulder", engine::PadButton::LeftShoulder},
    {"RightShoulder", engine::PadButton::RightShoulder},
    {"DPadUp", engine::PadButton::DPadUp},
    {"DPadDown", engine::PadButton::DPadDown},
    {"DPadLeft", engine::PadButton::DPadLeft},
    {"DPadRight", engine::PadButton::DPadRight},
};
const std::pair<const char*, engine::PadAxis> PAD_AXES[] = {
    {"LeftStickX", engine::PadAxis::LeftX},     {"LeftStickY", engine::PadAxis::LeftY},
    {"RightStickX", engine::PadAxis::RightX},   {"RightStickY", engine::PadAxis::RightY},
    {"LeftTrigger", engine::PadAxis::TriggerLeft}, {"RightTrigger", engine::PadAxis::TriggerRight},
};

std::optional<engine::PadAxis> PadAxisNamed(const std::string& name) {
    for (auto& [n, axis] : PAD_AXES)
        if (name == n) return axis;
    return std::nullopt;
}

engine::PadButton PadButtonNamed(const std::string& name) {
    for (auto& [n, button] : PAD_BUTTONS)
        if (name == n) return button;
    std::string known;
    for (auto& [n, button] : PAD_BUTTONS) known += std::string(known.empty() ? "" : ", ") + n;
    throw ScriptError("pad: no button named '" + name + "' (" + known + "; or an axis: LeftStickX VALUE, ...)");
}

// The script's pad is pad 0, plugged in and pulled out by the script.
constexpr int SCRIPT_PAD = 0;
constexpr const char* PAD_USAGE = "pad plug|unplug | pad BUTTON [HELD_BUTTON] | pad AXIS VALUE";

}  // namespace

std::string DumpState(const game::GameScreen& screen) {
    using engine::Json;
    Json out = Json::MakeObject();
    out.Set("scene", SceneName(screen));
    Json music = Json::MakeObject();
    const game::MusicManager* musicManager = game::MusicManager::GetInstance();
    music.Set("playing", musicManager && musicManager->shouldPlayMusic);
    music.Set("track", musicManager && musicManager->shouldPlayMusic ? musicManager->CurrentTrackName() : "");
    out.Set("music", std::move(music));
    out.Set("state", game::ToString(game::GameStateManager::currentState()));
    out.Set("mode", game::ToString(game::GameModel::gameModeData()->mode()));
    Json cells = Json::MakeArray();
    static const decltype(screen.scene.board->elementsList) noCells;  // the splash: no board yet
    for (auto& ref : screen.scene.board ? screen.scene.board->elementsList : noCells) {
        auto* cell = ref.get();
        if (!cell) continue;
        auto data = cell->GetData();
        Json c = Json::MakeObject();
        c.Set("x", static_cast<int>(data->x));
        c.Set("y", static_cast<int>(data->y));
        c.Set("level", data->level);
        c.Set("type", game::ToString(data->type()));
        c.Set("cell", game::ToString(cell->GetState()));
        c.Set("blocked", Blocked(data));
        cells.Push(std::move(c));
    }
    out.Set("board", std::move(cells));
    Json pipeline = Json::MakeArray();
    if (auto list = game::PipeLineController::GetDataList())
        for (auto& card : *list) {
            Json c = Json::MakeObject();
            c.Set("level", card->level);
            c.Set("type", game::ToString(card->type()));
            pipeline.Push(std::move(c));
        }
    out.Set("pipeline", std::move(pipeline));
    auto s = game::GameModel::gameSession();
    Json session = Json::MakeObject();
    if (s) {
        session.Set("gameId", s->gameId);
        session.Set("level", s->level);
        session.Set("startingLevel", s->startingLevel);
        session.Set("cardsPlaced", s->cardsPlaced);
        session.Set("slidesUsed", s->slidesUsed);
        session.Set("leveledUpCount", s->leveledUpCount);
        session.Set("highestLevelUp", s->highestLevelUp);
        session.Set("allTimeHighestLevel", s->allTimeHighestLevel);
    }
    out.Set("session", std::move(session));
    return out.Dump();
}

void AddGameCommands(ScriptRunner& runner, platform::HeadlessPlatform& platform, game::GameScreen& screen,
                     std::function<bool(const std::string&)> saveScreenshot) {
    auto* r = &runner;
    auto* p = &platform;
    auto* s = &screen;
    runner.SetScreenReadiness([s] { return StartingUp(*s); });
    auto cellInput = [r, p, s](const char* name, void (platform::HeadlessPlatform::*fn)(engine::Vector2, int),
                               bool startsGesture) {
        std::string usage = std::string(name) + " COLUMN ROW";
        r->AddCommand(name, usage, [r, p, s, fn, usage, name, startsGesture](const std::vector<std::string>& a,
                                                                            std::ostream&) {
            ScriptRunner::NeedArgs(a, 2, usage.c_str());
            NeedScreen(*r, *s, name);
            if (startsGesture) r->WaitForScreen(name);
            CardElementController& cell = Cell(*s, a, 0);
            (p->*fn)(ScreenPoint(cell), -1);
            p->StepFrame();
        });
    };
    cellInput("press-cell", &platform::HeadlessPlatform::Press, true);
    cellInput("move-cell", &platform::HeadlessPlatform::Move, false);
    cellInput("release-cell", &platform::HeadlessPlatform::Release, false);
    runner.AddCommand("tap-cell", "tap-cell COLUMN ROW", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 2, "tap-cell COLUMN ROW");
        NeedScreen(*r, *s, "tap-cell");
        r->WaitForScreen("tap-cell");
        CardElementController& cell = Cell(*s, a, 0);
        p->Tap(ScreenPoint(cell));
    });
    runner.AddCommand("slide", "slide COLUMN ROW left|right|up|down CELLS",
                      [r, p, s](const std::vector<std::string>& a, std::ostream&) {
                          ScriptRunner::NeedArgs(a, 4, "slide COLUMN ROW left|right|up|down CELLS");
                          NeedScreen(*r, *s, "slide");
                          int cells = ScriptRunner::Integer(a[3], "CELLS");
                          engine::Vector2 axis = SlideAxis(a[2], cells);
                          r->WaitForScreen("slide");
                          CardElementController& cell = Cell(*s, a, 0);
                          Slide(*p, *s, cell, axis, cells);
                      });
    runner.AddCommand("tap-pipeline", "tap-pipeline", [r, p](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "tap-pipeline");
        r->WaitForScreen("tap-pipeline");
        auto& cells = game::PipeLineController::elementsList;
        if (cells.empty() || !cells.front()) throw ScriptError("the pipeline has no card");
        p->Tap(cells.front()->gameObject()->position().xy());
    });

    // The flow's commands press the button a player would, so they do all
    // that button does (a dialog it closes is closed) and nothing a player
    // could not do at that moment.
    runner.AddCommand("play", "play", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "play");
        r->WaitUntil("play", [s] { return Unsettled(*s); });
        game::MenuDialogController* menu = s->menu;
        if (menu->status != game::DialogStatus::Visible)
            throw ScriptError("play: the menu is not on screen (state " +
                              game::ToString(game::GameStateManager::currentState()) + " in a " +
                              game::ToString(game::GameModel::gameModeData()->mode()) + " game)");
        TapButton(*p, ButtonOf(menu, game::buttons::PLAY), "play");
        if (menu->status == game::DialogStatus::Visible && !menu->IsAnimating())
            throw ScriptError("play: the menu's play button did not take the press");
    });
    runner.AddCommand("pause", "pause", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "pause");
        r->WaitUntil("pause", [s] { return Unsettled(*s); });
        engine::SceneObject* button = s->scene.pauseButton;
        if (!button || button->localScale.x < 1) throw ScriptError("pause: the pause button is not on screen");
        TapButton(*p, button, "pause");
    });
    runner.AddCommand("resume", "resume", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "resume");
        r->WaitUntil("resume", [s] { return Unsettled(*s); });
        if (s->pause->status == game::DialogStatus::Visible)
            TapButton(*p, ButtonOf(s->pause, game::buttons::RESUME), "resume");
        else if (s->cardType->status == game::DialogStatus::Visible)
            TapButton(*p, ButtonOf(s->cardType, game::buttons::CLOSE), "resume");
        else
            throw ScriptError("resume: neither the pause dialog nor a card explanation is on screen");
    });
    runner.AddCommand("restart", "restart", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "restart");
        r->WaitUntil("restart", [s] { return Unsettled(*s); });
        engine::SceneObject* again = s->hud.restartButton;
        if (s->pause->status == game::DialogStatus::Visible)
            TapButton(*p, ButtonOf(s->pause, game::buttons::RESTART), "restart");
        else if (again && again->localScale.x >= 1)
            TapButton(*p, again, "restart");
        else
            throw ScriptError("restart: neither the pause dialog nor the game-over panel is on screen");
    });
    runner.AddCommand("button", "button NAME", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 1, "button NAME");
        r->WaitUntil("button", [s] { return Unsettled(*s); });
        engine::SceneObject* found = game::uikit::FindButton(a[0]);
        if (!found) throw ScriptError("no button named '" + a[0] + "' on the screen");
        p->Tap(found->position().xy());
    });
    // A key pressed and let go over two frames, Shift held around it when asked.
    runner.AddCommand("key", "key NAME [shift]", [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "shift"))
            throw ScriptError("usage: key NAME [shift]");
        const engine::Key key = KeyNamed(a[0]);
        NeedScreen(*r, *s, "key");
        r->WaitForScreen("key");
        const bool shift = a.size() == 2;
        if (shift) engine::Keyboard::QueueKey(engine::Key::Shift, true);
        p->PressKey(key);
        if (shift) engine::Keyboard::QueueKey(engine::Key::Shift, false);
    });
    // A pad button pressed and let go over two frames (another held around
    // it when asked: a shoulder for a slide), an axis moved and left there,
    // or the pad plugged in or pulled out, each seen by the next frame.
    runner.AddCommand("pad", PAD_USAGE, [r, p, s](const std::vector<std::string>& a, std::ostream&) {
        if (a.empty() || a.size() > 2) throw ScriptError(std::string("usage: ") + PAD_USAGE);
        if (a[0] == "plug" || a[0] == "unplug") {
            if (a.size() != 1) throw ScriptError(std::string("usage: ") + PAD_USAGE);
            if (a[0] == "plug") p->PlugPad(SCRIPT_PAD);
            else p->UnplugPad(SCRIPT_PAD);
            p->StepFrame();
            return;
        }
        const std::optional<engine::PadAxis> axis = PadAxisNamed(a[0]);
        if (axis && a.size() != 2) throw ScriptError("pad: " + a[0] + " needs a VALUE");
        const float low = axis == engine::PadAxis::TriggerLeft || axis == engine::PadAxis::TriggerRight ? 0 : -1;
        const float value = axis ? ScriptRunner::Number(a[1], "pad VALUE") : 0;
        if (axis && (value < low || value > 1))
            throw ScriptError("pad: " + a[0] + " must be between " + (low < 0 ? "-1" : "0") + " and 1");
        const engine::PadButton button = axis ? engine::PadButton::Count : PadButtonNamed(a[0]);
        const engine::PadButton held = !axis && a.size() == 2 ? PadButtonNamed(a[1]) : engine::PadButton::Count;
        if (!engine::Gamepad::IsConnected(SCRIPT_PAD)) throw ScriptError("pad: no pad is plugged in (pad plug first)");
        NeedScreen(*r, *s, "pad");
        r->WaitForScreen("pad");
        if (axis) {
            p->SetPadAxis(*axis, value, SCRIPT_PAD);
            p->StepFrame();
            return;
        }
        if (held != engine::PadButton::Count) p->SetPadButton(held, true, SCRIPT_PAD);
        p->PressPadButton(button, SCRIPT_PAD);
        if (held != engine::PadButton::Count) {
            p->SetPadButton(held, false, SCRIPT_PAD);
            p->StepFrame();
        }
    });
    runner.AddCommand("dump", "dump", [s](const std::vector<std::string>& a, std::ostream& out) {
        ScriptRunner::NeedArgs(a, 0, "dump");
        out << DumpState(*s) << "\n";
    });
    runner.AddCommand("screenshot", "screenshot FILE.png",
                      [saveScreenshot](const std::vector<std::string>& a, std::ostream&) {
                          ScriptRunner::NeedArgs(a, 1, "screenshot FILE.png");
                          if (!saveScreenshot) throw ScriptError("screenshots need the SDL build");
                          if (!saveScreenshot(a[0])) throw ScriptError("could not write " + a[0]);
                      });
}

}  // namespace app
