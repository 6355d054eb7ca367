/*
 * Turns the challenge list's JSON into playable challenge data and keeps it for the life of the
 * process. A list is first checked for its board size, then entry by entry, with one card parser
 * serving both board cells and pipeline cards. A bad entry costs only itself: its problem becomes
 * a line of text and reading goes on. The first accessor called loads the file and fills the
 * shared list, so the others go through that same load before they look at it.
 */
#include "flow/ChallengesModel.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "board/GameBoardController.h"
#include "core/BlockedSidesData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Statics.h"

namespace game {
namespace {

// Stays empty, with 0 rows and columns, when the file cannot be loaded.
ChallengesModel::ReadResult g_list;
// Means a load was tried, not that it succeeded.
bool g_loaded = false;

// Both go back together: an emptied list with the flag still set would never be read again.
const bool kReset = engine::Statics::Register([] {
    g_list = {};
    g_loaded = false;
});

// A level the board can show and the out-of-moves rule has not already ended.
bool PlayableLevel(int level) { return level >= 1 && level < GameBoardController::OUT_OF_MOVES_LEVEL; }

// Splits on runs of white space, so a row may be padded to line up. A blank row gives no tokens
// and then fails the column count.
std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Fills `c` from one entry; the reason it cannot be played otherwise.
std::string ReadEntry(const engine::Json& e, int rows, int columns, ChallengeGameData& c) {
    // The fields are filled as the checks go, so after a refusal `c` holds part of an entry; Read
    // drops it.
    if (!e.isObject()) return "not an object";
    if (!e["index"].isNumber() || e.GetInt("index") < 1) return "index is not a number from 1";
    c.index = e.GetInt("index");
    c.name = e.GetString("name");
    if (c.name.empty() || c.name.size() > 40) return "name is missing or longer than 40 characters";
    c.difficulty = e.GetInt("difficulty");
    // A negative amount is raised to 0 here and does not refuse the entry.
    c.rewardsUnlockPoints = std::max(0, e.GetInt("rewardsUnlockPoints"));
    c.sliderCharge = std::max(0, e.GetInt("sliderCharge"));
    c.comments = e.GetString("comments");
    c.goalName = e.GetString("goalName");
    auto goal = ParseEnum<GameGoal>(c.goalName);
    // The board tests only these two; any other goal could never be reached.
    if (!goal || (*goal != GameGoal::REACH_LEVEL && *goal != GameGoal::REACH_BLOCKS_COUNT))
        return "goalName \"" + c.goalName + "\" is not REACH_LEVEL or REACH_BLOCKS_COUNT";
    if (!e["goalValue"].isNumber()) return "goalValue is not a number";
    // Its range is judged at the end, once the board's highest level and card count are known.
    c.goalValue = e.GetInt("goalValue");

    const engine::Json& board = e["board"];
    if (!board.isArray() || static_cast<int>(board.size()) != rows)
        return "board is not " + std::to_string(rows) + " rows";
    int highest = 0, filled = 0;
    for (std::size_t r = 0; r < board.size(); ++r) {
        std::vector<std::string> cells = Tokens(board[r].asString());
        if (static_cast<int>(cells.size()) != columns)
            return "board row " + std::to_string(r + 1) + " is not " + std::to_string(columns) + " cells";
        for (const std::string& token : cells) {
            // These defaults are what "." leaves: a standard card of level 0. The row ". 5 o4"
            // appends levels 0, 5 and 4, raises `highest` to 5 and adds 2 to `filled`.
            CardType type = CardType::STANDARD;
            int level = 0;
            if (token != "." && !ChallengesModel::ParseCard(token, type, level))
                return "board row " + std::to_string(r + 1) + ": \"" + token + "\" is not a card";
            // Types and levels grow in step, row by row: with 5 columns, the third cell of the
            // second row is at index 7 in both.
            c.gameboardCardTypes.push_back(ToString(type));
            c.gameboardBlockLevels.push_back(level);
            highest = std::max(highest, level);
            if (level > 0) ++filled;
        }
    }
    const engine::Json& links = e["blockedLinks"];
    // A null value passes as a board with no blocked links.
    if (!links.isNull()) {
        if (!links.isArray() || static_cast<int>(links.size()) > rows * columns) return "blockedLinks is not a list";
        for (const auto& l : links.items()) {
            BlockedSidesData sides;
            // Parsed only as a check; the entry keeps the text, not the parsed sides.
            if (!BlockedSidesData::TryParse(l.asString(), sides)) return "blockedLinks holds \"" + l.asString() + "\"";
            c.blockedLinks.push_back(l.asString());
        }
    }

    const engine::Json& pipeline = e["pipeline"];
    if (!pipeline.isArray() || pipeline.size() == 0 || static_cast<int>(pipeline.size()) > ChallengesModel::MAX_PIPELINE)
        return "pipeline is not a list of 1 to " + std::to_string(ChallengesModel::MAX_PIPELINE) + " cards";
    for (const auto& p : pipeline.items()) {
        CardType type = CardType::STANDARD;
        int level = 0;
        if (!ChallengesModel::ParseCard(p.asString(), type, level))
            return "pipeline: \"" + p.asString() + "\" is not a card";
        c.pipeline.push_back(std::make_shared<CardData>(0.0f, 0.0f, level, type));
    }

    // A goal met by the dealt board would end the game before the first move.
    if (*goal == GameGoal::REACH_LEVEL && (c.goalValue <= highest || !PlayableLevel(c.goalValue)))
        return "goalValue " + std::to_string(c.goalValue) + " is not a level above the board's highest, " +
               std::to_string(highest);
    // With 7 cards on a 5 by 5 board, 7 is refused and 8 to 25 pass.
    if (*goal == GameGoal::REACH_BLOCKS_COUNT && (c.goalValue <= filled || c.goalValue > rows * columns))
        return "goalValue " + std::to_string(c.goalValue) + " is not a count above the board's " +
               std::to_string(filled) + " cards and within its cells";
    return "";
}

}  // namespace

// An optional first character picks the type and the rest must be digits: "o4" is an obstacle of
// level 4, and "-5" a horizontal stripe of level 5, not a negative number. `level` is written only
// on success, but `type` may change even when the token is refused.
bool ChallengesModel::ParseCard(const std::string& token, CardType& type, int& level) {
    // Four characters hold at most 9999, so the sum below cannot overflow.
    if (token.empty() || token.size() > 4) return false;
    std::size_t digits = 0;
    switch (token[0]) {
        case 'o': type = CardType::OBSTACLE; digits = 1; break;
        case 'h': type = CardType::HEAVY; digits = 1; break;
        case 'b': type = CardType::BOMB; digits = 1; break;
        case '-': type = CardType::STRIPE_H; digits = 1; break;
        case '|': type = CardType::STRIPE_V; digits = 1; break;
        default: type = CardType::STANDARD; break;
    }
    // Refuses a type character with no level after it, such as "h".
    if (digits >= token.size()) return false;
    int value = 0;
    for (std::size_t i = digits; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        value = value * 10 + (token[i] - '0');
    }
    // Refuses level 0 too, so an empty cell can be written only as ".".
    if (!PlayableLevel(value)) return false;
    level = value;
    return true;
}

ChallengesModel::ReadResult ChallengesModel::Read(const engine::Json& root) {
    ReadResult out;
    if (!root.isObject()) {
        out.problems.push_back("the list is not a JSON object");
        return out;
    }
    out.rows = root.GetInt("rows");
    out.columns = root.GetInt("columns");
    // Checked before the entries, since their boards, links and goals are measured against this
    // size.
    if (out.rows < 1 || out.columns < 1 || out.rows > MAX_SIDE || out.columns > MAX_SIDE) {
        out.problems.push_back("rows and columns are not a board of 1 to " + std::to_string(MAX_SIDE) + " a side");
        return out;
    }
    const engine::Json& list = root["Challenges"];
    if (!list.isArray()) {
        out.problems.push_back("Challenges is not a list");
        return out;
    }
    std::set<int> indices;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "Challenges[" + std::to_string(i) + "]";
        // Counts accepted entries, not those read, and one problem line stands for the whole
        // remainder.
        if (static_cast<int>(out.challenges.size()) >= MAX_CHALLENGES) {
            out.problems.push_back(where + " and after: more than " + std::to_string(MAX_CHALLENGES) + " challenges");
            break;
        }
        auto c = std::make_shared<ChallengeGameData>();
        std::string problem = ReadEntry(list[i], out.rows, out.columns, *c);
        // The index is claimed only by an entry that passed its checks, so a refused one leaves
        // its index free for a later entry.
        if (problem.empty() && !indices.insert(c->index).second) problem = "index " + std::to_string(c->index) + " is taken";
        if (!problem.empty()) {
            out.problems.push_back(where + ": " + problem);
            continue;
        }
        out.challenges.push_back(c);
    }
    return out;
}

const std::vector<std::shared_ptr<ChallengeGameData>>& ChallengesModel::GetChallenges() {
    if (g_loaded) return g_list.challenges;
    // Set before the load, so a missing file is tried and warned about once, not on every call.
    g_loaded = true;
    std::string error;
    std::optional<engine::Json> json = engine::Resources::LoadJson(ChallengesFilePath, error);
    if (!json) {
        engine::Log::Warning(std::string("Challenges: ") + ChallengesFilePath + " " + error + "; no challenges");
        return g_list.challenges;
    }
    g_list = Read(*json);
    for (const std::string& p : g_list.problems) engine::Log::Warning("Challenges: " + p + "; left out");
    return g_list.challenges;
}

std::shared_ptr<ChallengeGameData> ChallengesModel::GetChallenge(int index) {
    // Read refuses a repeated index, so the first match is the only one.
    for (const auto& c : GetChallenges())
        if (c->index == index) return c;
    return nullptr;
}

int ChallengesModel::rows() {
    // Called for its load; before it the size would still be 0.
    GetChallenges();
    return g_list.rows;
}

int ChallengesModel::columns() {
    GetChallenges();
    return g_list.columns;
}

}  // namespace game
