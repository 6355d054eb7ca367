#include "app/GameCommands.h"

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/Json.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScreen.h"
#include "scenes/UiKit.h"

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

// Presses the cell, waits past the drag delay, drags `cells` card sizes
// along the axis in small steps, and releases.
void Slide(platform::HeadlessPlatform& platform, game::GameScreen& screen, CardElementController& cell,
           const std::string& direction, int cells) {
    engine::Vector2 axis;
    if (direction == "left") axis = {-1, 0};
    else if (direction == "right") axis = {1, 0};
    else if (direction == "up") axis = {0, 1};
    else if (direction == "down") axis = {0, -1};
    else throw ScriptError("DIRECTION must be left, right, up or down, not '" + direction + "'");
    if (cells < 0 || cells > 16) throw ScriptError("CELLS must be between 0 and 16");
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

}  // namespace

std::string DumpState(const game::GameScreen& screen) {
    using engine::Json;
    Json out = Json::MakeObject();
    out.Set("state", game::ToString(game::GameStateManager::currentState()));
    out.Set("mode", game::ToString(game::GameModel::gameModeData()->mode()));
    Json cells = Json::MakeArray();
    for (auto& ref : screen.scene.board->elementsList) {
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
    auto* p = &platform;
    auto* s = &screen;
    auto cellInput = [&runner, p, s](const char* name, void (platform::HeadlessPlatform::*fn)(engine::Vector2, int)) {
        std::string usage = std::string(name) + " COLUMN ROW";
        runner.AddCommand(name, usage, [p, s, fn, usage](const std::vector<std::string>& a, std::ostream&) {
            ScriptRunner::NeedArgs(a, 2, usage.c_str());
            (p->*fn)(ScreenPoint(Cell(*s, a, 0)), -1);
            p->StepFrame();
        });
    };
    cellInput("press-cell", &platform::HeadlessPlatform::Press);
    cellInput("move-cell", &platform::HeadlessPlatform::Move);
    cellInput("release-cell", &platform::HeadlessPlatform::Release);
    runner.AddCommand("tap-cell", "tap-cell COLUMN ROW", [p, s](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 2, "tap-cell COLUMN ROW");
        p->Tap(ScreenPoint(Cell(*s, a, 0)));
    });
    runner.AddCommand("slide", "slide COLUMN ROW left|right|up|down CELLS",
                      [p, s](const std::vector<std::string>& a, std::ostream&) {
                          ScriptRunner::NeedArgs(a, 4, "slide COLUMN ROW left|right|up|down CELLS");
                          Slide(*p, *s, Cell(*s, a, 0), a[2], ScriptRunner::Integer(a[3], "CELLS"));
                      });
    runner.AddCommand("tap-pipeline", "tap-pipeline", [p](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 0, "tap-pipeline");
        auto& cells = game::PipeLineController::elementsList;
        if (cells.empty() || !cells.front()) throw ScriptError("the pipeline has no card");
        p->Tap(cells.front()->gameObject()->position().xy());
    });
    auto flow = [&runner, p, s](const char* name, std::function<void(game::GameManager&)> action) {
        runner.AddCommand(name, name, [p, s, name, action](const std::vector<std::string>& a, std::ostream&) {
            ScriptRunner::NeedArgs(a, 0, name);
            action(*s->manager);
            p->StepFrame();
        });
    };
    flow("play", [](game::GameManager& m) { m.StartFromMenu(); });
    flow("pause", [](game::GameManager& m) { m.PauseButtonHandler(); });
    flow("resume", [](game::GameManager& m) { m.Resume(); });
    flow("restart", [](game::GameManager& m) { m.Restart(game::GameStateManager::currentState() != game::GameState::GAME_OVER); });
    runner.AddCommand("button", "button NAME", [p](const std::vector<std::string>& a, std::ostream&) {
        ScriptRunner::NeedArgs(a, 1, "button NAME");
        engine::SceneObject* found = game::uikit::FindButton(a[0]);
        if (!found) throw ScriptError("no button named '" + a[0] + "' on the screen");
        p->Tap(found->position().xy());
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
