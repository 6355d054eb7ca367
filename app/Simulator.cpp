/*
 * Plays whole games with a simple bot, without a display, and reports their statistics as JSON.
 * RunSimulation shares the game numbers out among forked processes, which send each result back as
 * a text line through a pipe; with one job it plays them in its own process. Each game rebuilds
 * the engine's process-wide state, builds the game scene and lets the bot act until the game is
 * over or a frame limit is reached. Because that state is shared by the process, games in one
 * process must run one after another. The results are then sorted by game number and summarised.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "animation/AnimatorExecutive.h"
#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScene.h"

namespace game {
void RegisterShippedResources();
}

namespace app {
namespace {

using game::CardData;
using game::CardElementController;
using game::CardElementState;
using game::CardType;
using game::GameBoardController;

// About nine hours of game time: far beyond any real game, so only a stuck
// game reaches it.
constexpr int MAX_FRAMES_PER_GAME = 2'000'000;

// The board as the bot weighs it: a copy of each cell's card (level 0: empty).
struct Grid {
    int columns = 0, rows = 0;
    std::vector<std::shared_ptr<CardData>> cards;  // row-major, row 1 first

    // Coordinates start at 1. With 5 columns, (2, 3) is element (3 - 1) * 5 + 1 = 11.
    std::shared_ptr<CardData>& At(int x, int y) { return cards[static_cast<std::size_t>((y - 1) * columns + (x - 1))]; }
    const std::shared_ptr<CardData>& At(int x, int y) const {
        return cards[static_cast<std::size_t>((y - 1) * columns + (x - 1))];
    }

    // Empty cells never link, and IsLinked must hold in both directions for a pair to count.
    static bool Links(const CardData& a, const CardData& b) {
        if (a.level <= 0 || b.level <= 0) return false;
        if (a.type() == CardType::OBSTACLE || a.type() == CardType::HEAVY) return false;
        return CardElementController::IsLinked(a, b) && CardElementController::IsLinked(b, a);
    }

    // Pairs of neighbours that link.
    int LinkedPairs() const {
        int n = 0;
        for (int y = 1; y <= rows; ++y)
            for (int x = 1; x <= columns; ++x) {
                // Looking only right and down counts a pair once: (1,1) and (2,1) are compared
                // from (1,1) and not again from (2,1).
                if (x < columns && Links(*At(x, y), *At(x + 1, y))) ++n;
                if (y < rows && Links(*At(x, y), *At(x, y + 1))) ++n;
            }
        return n;
    }

    // The line through (x, y) turned by `shift` places (positive: right, or up).
    Grid Shifted(bool row, int index, int shift) const {
        // The copy shares its cards with this grid, so the cards that move are replaced by copies
        // and never changed in place. The target is wrapped into 1 to n; the extra `+ n` is there
        // because % keeps a negative sign. With n = 5, a row shift of 2 takes place 4 to 1, and a
        // column shift of 1 takes row 1 to row 5.
        Grid g = *this;
        const int n = row ? columns : rows;
        for (int i = 1; i <= n; ++i) {
            // Moving up lowers the row number.
            int to = row ? ((i - 1 + shift) % n + n) % n + 1 : ((i - 1 - shift) % n + n) % n + 1;
            auto moved = (row ? At(i, index) : At(index, i))->GetCopy();
            if (row) {
                // A card carries its own position, which has to agree with the cell it is now in.
                moved->x = static_cast<float>(to);
                g.At(to, index) = moved;
            } else {
                moved->y = static_cast<float>(to);
                g.At(index, to) = moved;
            }
        }
        return g;
    }

    // The bot leaves out lines for which this is true when it looks for a slide.
    bool LineHasHeavy(bool row, int index) const {
        const int n = row ? columns : rows;
        for (int i = 1; i <= n; ++i)
            if ((row ? At(i, index) : At(index, i))->type() == CardType::HEAVY) return true;
        return false;
    }
};

// Plays one game through pointer input alone: it reads the board directly but changes it only by
// taps and drags. It keeps no plan between moves; the only memory is the list of cards already
// counted as dealt.
class Bot {
public:
    Bot(platform::HeadlessPlatform& platform, GameBoardController& board) : platform_(platform), board_(board) {}

    // Polls the game state, acting when the board can take input and stepping a frame when it
    // cannot. A game that reaches the frame limit comes back without `finished` being set.
    SimulatedGame Play() {
        SimulatedGame g;
        using game::GameState;
        // Negative until play is first seen, so the opening board is counted once and the game
        // time leaves out what came before.
        double startTime = -1;
        const int firstFrame = engine::Time::frameCount();
        while (engine::Time::frameCount() - firstFrame < MAX_FRAMES_PER_GAME) {
            // Done before the state is looked at, so cards that entered with the last action are
            // counted even if that action ended the game.
            CountDealt(g);
            GameState state = game::GameStateManager::currentState();
            if (state == GameState::GAME_OVER) {
                g.finished = true;
                break;
            }
            if (state == GameState::PLAYING && startTime < 0) {
                startTime = engine::Time::timeExact();
                for (auto& ref : board_.elementsList)
                    if (auto* cell = ref.get(); cell && cell->GetData()->level > 0)
                        ++g.initialBoard[static_cast<std::size_t>(cell->GetData()->type())];
            }
            // Waits out held input and a line still settling after a slide.
            if (state != GameState::PLAYING || game::InputHold::IsHeld() || board_.isSliding) {
                platform_.StepFrame();
                continue;
            }
            Move(g);
        }
        if (startTime >= 0) g.gameSeconds = engine::Time::timeExact() - startTime;
        if (auto over = game::GameModel::GetGameOverSession(); over && g.finished) g.bestLevel = over->level;
        return g;
    }

private:
    // Every card that enters the pipeline was generated for the player.
    void CountDealt(SimulatedGame& g) {
        auto list = game::PipeLineController::dataList;
        if (!list) return;
        for (const auto& card : *list) {
            // Cards are told apart by pointer, not by value, so two alike cards count as two.
            if (!card || std::find(seen_.begin(), seen_.end(), card) != seen_.end()) continue;
            seen_.push_back(card);  // held, so no new card can reuse its address
            // The memory must outlast a card's stay in the pipeline: one still listed after 16
            // newer ones would be counted again.
            if (seen_.size() > 16) seen_.pop_front();
            auto type = static_cast<std::size_t>(card->type());
            if (type < CARD_TYPE_COUNT) ++g.dealt[type];
        }
    }

    // Copies the cards so that trial placements and slides leave the live board alone. A position
    // with no cell gets a default card, so At never gives a null pointer here.
    Grid Snapshot() const {
        Grid grid;
        grid.columns = board_.columns;
        grid.rows = board_.rows;
        grid.cards.resize(static_cast<std::size_t>(grid.columns * grid.rows));
        for (int y = 1; y <= grid.rows; ++y)
            for (int x = 1; x <= grid.columns; ++x) {
                auto* cell = board_.GetCardElementFromPosition(static_cast<float>(x), static_cast<float>(y));
                auto card = cell ? cell->GetData()->GetCopy() : std::make_shared<CardData>();
                card->x = static_cast<float>(x);
                card->y = static_cast<float>(y);
                grid.At(x, y) = card;
            }
        return grid;
    }

    // Makes one decision and returns, in this order: merge, fill that links, slide that adds
    // links, any fill, wait. Play calls it again with the board as it then stands.
    void Move(SimulatedGame& g) {
        // A card still settling refuses taps; the board is about to be ready.
        for (auto& ref : board_.elementsList)
            if (auto* cell = ref.get(); cell && cell->isTransitioning) return platform_.StepFrame();
        // Counted before the choice is known; Idle takes it back when there turns out to be
        // nothing to do.
        ++g.moves;
        // Merges first: the highest active card, which gains the most.
        CardElementController* merge = nullptr;
        // Strictly greater, so of several active cards with the same level the first in the list
        // is taken.
        for (auto& ref : board_.elementsList)
            if (auto* cell = ref.get(); cell && cell->GetState() == CardElementState::ACTIVE)
                if (!merge || cell->GetData()->level > merge->GetData()->level) merge = cell;
        if (merge) return Tap(merge);

        auto next = game::PipeLineController::GetCopyOfCurrentCardData();
        if (!next) return Idle(g);
        Grid grid = Snapshot();

        // Then the fill that makes the most links.
        CardElementController* fill = nullptr;
        int bestLinks = 0, bestCloseness = -1000;
        bool anyEmpty = false;
        for (auto& ref : board_.elementsList) {
            auto* cell = ref.get();
            if (!cell) continue;
            auto data = cell->GetData();
            const bool empty = cell->GetState() == CardElementState::EMPTY;
            anyEmpty = anyEmpty || empty;
            // An occupied cell is also a candidate when its card is of a replaceable type and has
            // the same level as the next card but another type.
            const bool replaces = !empty && CardElementController::IsReplaceable(data->type()) &&
                                  data->level == next->level && data->type() != next->type();
            if (!empty && !replaces) continue;
            // The trial copy takes the cell's position, so links are judged as if the card already
            // lay there.
            auto placed = next->GetCopy();
            placed->x = data->x;
            placed->y = data->y;
            int links = 0, closeness = -1000;
            for (const auto& n : board_.GetNeighbours(data->position())) {
                if (!n || n->level <= 0) {
                    // An empty neighbour scores below a card of nearly any level, but above having
                    // no neighbour at all (-1000). For a level 3 card beside a level 5 card and an
                    // empty cell, closeness is max(-2, -50) = -2.
                    closeness = std::max(closeness, -50);
                    continue;
                }
                if (Grid::Links(*placed, *n)) ++links;
                closeness = std::max(closeness, -std::abs(n->level - placed->level));
            }
            // Links decide first and closeness only breaks ties. The `!fill` test lets the first
            // candidate in whatever its score, so `fill` is null only when no cell can take the
            // card.
            if (!fill || links > bestLinks || (links == bestLinks && closeness > bestCloseness)) {
                fill = cell;
                bestLinks = links;
                bestCloseness = closeness;
            }
        }
        if (fill && bestLinks > 0) return Tap(fill);

        // Slides when they help: the turn of a line that links the most new pairs.
        if (anyEmpty) {
            const int before = grid.LinkedPairs();
            int bestGain = 0, bestIndex = 0, bestShift = 0;
            bool bestRow = true;
            for (int pass = 0; pass < 2; ++pass) {
                const bool row = pass == 0;
                const int lines = row ? grid.rows : grid.columns, length = row ? grid.columns : grid.rows;
                for (int index = 1; index <= lines; ++index) {
                    if (grid.LineHasHeavy(row, index)) continue;
                    // Only positive shifts are tried, since wrapping covers the other direction:
                    // on a line of 5, a shift of 4 equals one place back.
                    for (int shift = 1; shift < length; ++shift) {
                        int gain = grid.Shifted(row, index, shift).LinkedPairs() - before;
                        // Starting from a gain of 0 and asking for more means a slide is made only
                        // if it raises the number of linked pairs, so the bot does not shuffle
                        // lines to no effect.
                        if (gain > bestGain) bestGain = gain, bestIndex = index, bestShift = shift, bestRow = row;
                    }
                }
            }
            if (bestGain > 0) {
                // A slide is counted in `moves` as well, where it was added above.
                ++g.slides;
                return Slide(bestRow, bestIndex, bestShift);
            }
        }
        // No fill links and no slide helps, so the card goes where its level is closest to a
        // neighbour's.
        if (fill) return Tap(fill);
        Idle(g);
    }

    // Nothing to do: the evaluation is about to end the game.
    void Idle(SimulatedGame& g) {
        // Cancels the count made at the top of Move, so waiting frames do not appear as moves.
        --g.moves;
        platform_.StepFrame();
    }

    // The card's world position is used unchanged as the pointer position.
    static engine::Vector2 At(CardElementController* cell) { return cell->gameObject()->position().xy(); }

    void Tap(CardElementController* cell) { platform_.Tap(At(cell)); }

    // A drag stops at the ends of its line, so it starts from the end it moves away from.
    void Slide(bool row, int index, int shift) {
        const int length = row ? board_.columns : board_.rows;
        float x, y;
        if (row) {
            // A row is dragged to the right from its first column.
            x = 1;
            y = static_cast<float>(index);
        } else {
            x = static_cast<float>(index);
            // A column is dragged upwards from its bottom row, the highest row number. A shift of
            // 2 on 5 rows runs from row 5 to row 3.
            y = static_cast<float>(length);
        }
        auto* cell = board_.GetCardElementFromPosition(x, y);
        // A frame still has to pass, or Play would loop without getting nearer its frame limit.
        if (!cell) return platform_.StepFrame();
        // The x scale serves both directions, so the board must be scaled evenly.
        const float scale = board_.gameObject()->lossyScale().x;
        const float cellLength = (row ? board_.cardSize.x : board_.cardSize.y) * scale;
        const engine::Vector2 axis = row ? engine::Vector2{1, 0} : engine::Vector2{0, 1};
        const engine::Vector2 from = At(cell);
        const float distance = cellLength * static_cast<float>(shift);
        platform_.Press(from);
        platform_.StepFrames(4);  // past the drag delay
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // Spreads the drag over 8 frames: a shift of 2 with cells 100 long moves 25 a frame
            // and ends at 200.
            platform_.Move(from + axis * (distance * static_cast<float>(i) / steps));
            platform_.StepFrame();
        }
        // Lets go at the point of the last move, so the release adds no distance.
        platform_.Release(from + axis * distance);
        platform_.StepFrame();
    }

    platform::HeadlessPlatform& platform_;
    GameBoardController& board_;
    std::deque<std::shared_ptr<CardData>> seen_;
};

std::string MakeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dyeworks-simulate-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs a writable, null-terminated
    // buffer. An empty result means failure; on success the caller has to delete the folder.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* dir = mkdtemp(buffer.data());
    return dir ? std::string(dir) : std::string();
}

// A fresh engine for one game: nothing left of the game before.
void FreshProcessState(const SimulationOptions& options, int index, const std::string& scratchDir) {
    engine::World::Get().Clear();
    // Settings are made after the reset, so that it cannot undo them.
    engine::Statics::ResetAll();
    game::RegisterShippedResources();
    engine::Log::SetEcho(false);
    // Has to come before the save path is asked for below, so that a path built from the data
    // folder lies in the scratch folder. The save of the previous game there is then deleted; a
    // missing file is no error.
    engine::DataFolder::SetOverride(scratchDir);
    std::error_code ec;
    std::filesystem::remove(game::StorageManager::GetFullPath(), ec);
    if (!game::TutorialModel::tutorialStarted()) game::TutorialModel::SetTutorialStarted(true);
    // The seed depends on the game's number and not on the worker that plays it, so the number of
    // jobs does not change it. With seed 100, game 3 starts from 103.
    engine::Random::InitState(options.seed + static_cast<std::uint64_t>(index));
    auto player = std::make_shared<game::PlayerData>();
    player->selectedUpgrade = options.upgrade;
    game::GameModel::SetPlayerData(player);
}

// Expects values in ascending order.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Nearest rank.
    std::size_t rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    // Ranks count from 1. For 10 values, p25 gives ceil(2.5) = 3, so element 2; the clamp keeps
    // the index within the list.
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double Round(double v, int digits) {
    const double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

// Takes the values by copy because it sorts them. With no values, every figure is 0.
engine::Json Distribution(std::vector<double> values, int digits) {
    std::sort(values.begin(), values.end());
    engine::Json d = engine::Json::MakeObject();
    double sum = 0;
    for (double v : values) sum += v;
    // The mean keeps two decimals whatever `digits` says: for the whole numbers 2 and 3 it stays
    // 2.5.
    d.Set("mean", Round(values.empty() ? 0 : sum / static_cast<double>(values.size()), 2));
    d.Set("min", Round(values.empty() ? 0 : values.front(), digits));
    for (int p : {10, 25, 50, 75, 90, 99})
        d.Set("p" + std::to_string(p), Round(Percentile(values, p), digits));
    d.Set("max", Round(values.empty() ? 0 : values.back(), digits));
    return d;
}

// Pools the cards of all games before dividing, so a game with more cards weighs more, and
// unfinished games count too. One card in three gives 0.3333; with no cards each share is 0.
engine::Json Shares(const std::vector<SimulatedGame>& games, bool dealt) {
    std::array<double, CARD_TYPE_COUNT> total{};
    double all = 0;
    for (const auto& g : games)
        for (std::size_t t = 0; t < CARD_TYPE_COUNT; ++t) {
            const int n = dealt ? g.dealt[t] : g.initialBoard[t];
            total[t] += n;
            all += n;
        }
    engine::Json s = engine::Json::MakeObject();
    for (std::size_t t = 0; t < CARD_TYPE_COUNT; ++t)
        s.Set(game::ToString(static_cast<CardType>(t)), Round(all > 0 ? total[t] / all : 0, 4));
    return s;
}

// Plays the games with index ≡ worker (mod jobs), writing one line each.
void PlayShare(const SimulationOptions& options, int worker, int jobs, const std::string& scratchDir,
               const std::function<void(const SimulatedGame&)>& report) {
    // With 10 games and 4 jobs, worker 1 plays 1, 5 and 9. The shares do not overlap and together
    // cover every game.
    for (int i = worker; i < options.games; i += jobs) report(PlaySimulatedGame(options, i, scratchDir));
}

}  // namespace

// The field order must match FromLine, which reads by position alone.
std::string SimulatedGame::ToLine() const {
    std::ostringstream out;
    // 17 significant digits are enough for a double to come back exactly the same.
    out.precision(17);
    out << index << ' ' << finished << ' ' << bestLevel << ' ' << moves << ' ' << slides << ' ' << gameSeconds << ' '
        << realSeconds;
    for (int n : dealt) out << ' ' << n;
    for (int n : initialBoard) out << ' ' << n;
    return out.str();
}

bool SimulatedGame::FromLine(const std::string& line, SimulatedGame& g) {
    std::istringstream in(line);
    in >> g.index >> g.finished >> g.bestLevel >> g.moves >> g.slides >> g.gameSeconds >> g.realSeconds;
    for (int& n : g.dealt) in >> n;
    for (int& n : g.initialBoard) in >> n;
    // One missing or unreadable field makes the whole line fail, and `g` may then be partly
    // filled. Text after the last field is ignored.
    return !in.fail();
}

// Replaces the engine's state for the whole process, so nothing else in it may be using the
// engine. If no scene can be built, the result keeps its defaults apart from its number and real
// time.
SimulatedGame PlaySimulatedGame(const SimulationOptions& options, int index, const std::string& scratchDir) {
    const auto t0 = std::chrono::steady_clock::now();
    FreshProcessState(options, index, scratchDir);
    platform::HeadlessPlatform platform;
    SimulatedGame result;

    using engine::SceneObject;
    SceneObject* services = SceneObject::Create("Services");
    SceneObject::Create("AnimatorExecutive", services)->AddComponent<game::AnimatorExecutive>();
    SceneObject::Create("ColorThemes", services)->AddComponent<game::ColorThemeManager>();
    auto scene = game::GameScene::Build();
    if (scene) {
        // The game screen's flow without its screen: no dialogs, and no save
        // after every move (only the flow's own at the start and the end).
        SceneObject* flow = SceneObject::Create("GameManager", services);
        auto* manager = flow->AddComponent<game::GameManager>();
        // The hooks are set before the game starts. They hold a bare pointer to the manager, which
        // lives until the world is cleared below.
        game::BoardHooks& b = scene->board->hooks;
        b.startGame = [manager] { manager->StartGame(); };
        b.updateSession = [](bool dispatch) { game::GameModel::UpdateSession(dispatch); };
        b.preGameOver = [manager] { manager->PreGameOver(); };
        b.gameOver = [manager](bool goalAchieved) { manager->GameOver(goalAchieved); };
        // A bot needs no card explanations.
        scene->pipeline->hooks.isCardTypeRevealed = [](CardType) { return true; };
        platform.StepFrame();  // the manager's start
        manager->StartFromMenu();
        result = Bot(platform, *scene->board).Play();
    }
    result.index = index;
    // Clears the scene while `platform` still exists, and before the clock is read, so the
    // teardown is part of the real time.
    engine::World::Get().Clear();
    result.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return result;
}

std::string SummariseSimulation(const SimulationOptions& options, std::vector<SimulatedGame> games,
                                double wallSeconds) {
    // Results arrive grouped by worker, such as 0, 2, 4, 1, 3 with two jobs. Sorting makes the
    // order of the sums, and so their rounding, the same for any number of jobs.
    std::sort(games.begin(), games.end(), [](auto& a, auto& b) { return a.index < b.index; });
    std::vector<double> best, moves, slides, seconds;
    int unfinished = 0;
    double gameTime = 0, playTime = 0;
    for (const auto& g : games) {
        // Unfinished games add to the time totals but are left out of the distributions, where a
        // cut-off game would distort the figures.
        gameTime += g.gameSeconds;
        playTime += g.realSeconds;
        if (!g.finished) {
            ++unfinished;
            continue;
        }
        best.push_back(g.bestLevel);
        moves.push_back(g.moves);
        slides.push_back(g.slides);
        seconds.push_back(g.gameSeconds);
    }
    engine::Json out = engine::Json::MakeObject();
    out.Set("games", static_cast<int>(games.size()));
    out.Set("upgrade", game::ToString(options.upgrade));
    out.Set("seed", static_cast<double>(options.seed));
    out.Set("unfinished", unfinished);
    out.Set("bestLevel", Distribution(best, 0));
    out.Set("moves", Distribution(moves, 0));
    out.Set("slides", Distribution(slides, 0));
    out.Set("gameSeconds", Distribution(seconds, 1));
    out.Set("cardsDealt", Shares(games, true));
    out.Set("openingBoard", Shares(games, false));
    // Kept in an object of its own because these values differ between runs of the same seed.
    engine::Json timing = engine::Json::MakeObject();
    timing.Set("jobs", options.jobs);
    timing.Set("wallSeconds", Round(wallSeconds, 3));
    timing.Set("gamesPerSecond", Round(wallSeconds > 0 ? static_cast<double>(games.size()) / wallSeconds : 0, 2));
    // How much faster than a player one game runs, on one core.
    timing.Set("gameTimePerRealSecond", Round(playTime > 0 ? gameTime / playTime : 0, 1));
    out.Set("timing", std::move(timing));
    return out.Dump(2);
}

// Returns 1 when a worker fails, results are missing or a game did not finish, and 0 otherwise.
int RunSimulation(const SimulationOptions& options, std::ostream& out, std::ostream& err) {
    const auto t0 = std::chrono::steady_clock::now();
    // No more workers than games, and at least one: 8 jobs for 3 games become 3, and no games at
    // all still gives 1.
    const int jobs = std::max(1, std::min(options.jobs, options.games));
    std::vector<SimulatedGame> games;
    bool failed = false;

    if (jobs == 1) {
        const std::string scratch = MakeScratchDir();
        if (scratch.empty()) {
            err << "dyeworks: cannot make a scratch folder for the simulator\n";
            return 1;
        }
        PlayShare(options, 0, 1, scratch, [&](const SimulatedGame& g) { games.push_back(g); });
        std::filesystem::remove_all(scratch);
    } else {
        struct Worker {
            pid_t pid = -1;
            FILE* results = nullptr;
        };
        std::vector<Worker> workers;
        for (int w = 0; w < jobs; ++w) {
            int fds[2];
            if (pipe(fds) != 0) {
                // Stops starting workers, but those already running are still read and waited for
                // below.
                failed = true;
                break;
            }
            // The child inherits a copy of any text still in the stdio buffers, which could
            // otherwise be written twice.
            std::fflush(nullptr);
            pid_t pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
                failed = true;
                break;
            }
            if (pid == 0) {
                close(fds[0]);
                // The child inherits the read ends of the earlier workers' pipes, which belong to
                // the parent alone.
                for (const Worker& other : workers) std::fclose(other.results);
                FILE* pipeOut = fdopen(fds[1], "w");
                // Made after the fork, so each worker has a folder of its own and no two share a
                // save file.
                const std::string scratch = MakeScratchDir();
                if (!pipeOut || scratch.empty()) _exit(1);
                PlayShare(options, w, jobs, scratch, [&](const SimulatedGame& g) {
                    std::fprintf(pipeOut, "%s\n", g.ToLine().c_str());
                });
                // Writes out the buffered lines; `_exit` does not flush stdio, so without this the
                // last results would be lost.
                std::fclose(pipeOut);
                std::filesystem::remove_all(scratch);
                // Leaves without running the exit handlers and static destructors inherited from
                // the parent.
                _exit(0);
            }
            // The parent must give up its write end, or reading would never come to the end of the
            // pipe. Doing it before the next fork also keeps later workers from inheriting it.
            close(fds[1]);
            workers.push_back({pid, fdopen(fds[0], "r")});
        }
        // A worker blocked on a full pipe waits for its turn to be read.
        for (Worker& worker : workers) {
            // A result with its newline must fit in 511 characters; a longer one would be read as
            // separate pieces.
            char line[512];
            while (worker.results && std::fgets(line, sizeof line, worker.results)) {
                SimulatedGame g;
                // An unreadable line is dropped here and shows up as a missing game in the count
                // below.
                if (SimulatedGame::FromLine(line, g)) games.push_back(g);
            }
            if (worker.results) std::fclose(worker.results);
            int status = 0;
            // Comes after the pipe is read to its end: waiting first could block for good on a
            // worker that is itself blocked on a full pipe.
            if (waitpid(worker.pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        }
    }
    // Both tests are needed: a worker can fail after sending all its results, and a line can be
    // dropped although its worker ended well.
    if (failed || static_cast<int>(games.size()) != options.games) {
        err << "dyeworks: the simulator lost " << (options.games - static_cast<int>(games.size()))
            << " of its games to a failed worker\n";
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out << SummariseSimulation(options, games, wall) << "\n";
    // The summary is printed even then, but the exit code tells the caller that a game hit the
    // frame limit or never ran.
    for (const auto& g : games)
        if (!g.finished) return 1;
    return 0;
}

}  // namespace app
