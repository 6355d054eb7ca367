// Saved games that a damaged disk or an attacker could leave behind: none may
// crash the game, reach the board, or be written over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/DataFolder.h"
#include "flow/GameModel.h"
#include "persistence/Nrbf.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Each test puts bytes where the store expects its save, lets the store read them, and then looks
// at three things: the data returned, the warnings logged and the files left in the folder.
class HostileSaveTest : public testsupport::EngineTest {
protected:
    static std::string Path() { return StorageManager::GetFullPath(); }

    // Goes round StorageManager, so the store is not told that the file changed.
    // TheGameStartDecodesTheSaveOnce depends on that.
    static void Write(const std::string& bytes) { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes; }

    // The files moved aside with `tag`, by the name the store gives them.
    std::vector<fs::path> Aside(const std::string& tag) const {
        std::vector<fs::path> out;
        // For the tag "invalid" the prefix is the save's file name followed by ".invalid-". Names
        // must begin with it, so the save itself is not listed.
        const std::string prefix = fs::path(Path()).filename().string() + "." + tag + "-";
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
        return out;
    }

    // The cases of one test share a folder and each expects exactly one kept file, so it is
    // cleared between them. remove_all is needed because what was moved aside can be a directory.
    void RemoveAside() {
        for (const char* tag : {"invalid", "unreadable"})
            for (auto& p : Aside(tag)) fs::remove_all(p);
    }

    static std::string Bytes(const fs::path& p) {
        std::string out;
        EXPECT_TRUE(engine::DataFolder::ReadFile(p.string(), out)) << p;
        return out;
    }

    // A game in progress on a 4 x 4 board: every cell listed, some empty,
    // and two cards queued, as the game saves it.
    static PlayerData Game(int rows = 4, int columns = 4) {
        PlayerData p;
        auto& s = *p.gameSession;
        s.gameId = 4242;
        s.level = 6;
        s.cardsPlaced = 11;
        s.cardsList = std::make_shared<CardList>();
        // Row by row, so the card at (x, y) has the index (y - 1) * columns + x - 1. Its level is
        // x + y, or 0 for an empty cell when that sum divides by 3: (1, 1) holds 2, (2, 1) is
        // empty, (4, 4) holds 8.
        for (int y = 1; y <= rows; ++y)
            for (int x = 1; x <= columns; ++x)
                s.cardsList->push_back(std::make_shared<CardData>(x, y, (x + y) % 3 == 0 ? 0 : x + y));
        s.pipelineList = std::make_shared<CardList>(
            CardList{std::make_shared<CardData>(0, 0, 4), std::make_shared<CardData>(0, 0, 2, CardType::BOMB)});
        return p;
    }

    // Clears the log first, so the counts that follow concern this read alone.
    std::shared_ptr<PlayerData> Read() {
        logs.clear();
        return StorageManager::ReadPlayerData();
    }
};

TEST_F(HostileSaveTest, ImpossibleValuesMakeTheSaveInvalidAndItIsKeptAside) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    using Edit = std::function<void(GameSessionData&)>;
    // Returns the card itself, so an edit changes the data about to be encoded. On the 4 x 4 board
    // index 0 is (1, 1), 1 is the empty (2, 1), 3 is (4, 1) and 5 is (2, 2); the positions in the
    // expected reasons follow from this.
    auto board = [](GameSessionData& s, int i) -> CardData& { return *(*s.cardsList)[static_cast<std::size_t>(i)]; };
    auto queued = [](GameSessionData& s, int i) -> CardData& { return *(*s.pipelineList)[static_cast<std::size_t>(i)]; };
    struct Case {
        const char* name;
        Edit edit;
        const char* reason;
    } cases[] = {
        {"a NaN column", [&](auto& s) { board(s, 0).x = nan; }, "off the board at (nan, 1)"},
        {"an infinite row", [&](auto& s) { board(s, 3).y = inf; }, "off the board at (4, inf)"},
        {"a fractional column", [&](auto& s) { board(s, 0).x = 1.5f; }, "off the board at (1.5, 1)"},
        {"a column past the board", [&](auto& s) { board(s, 3).x = 5; }, "off the board at (5, 1)"},
        {"row zero", [&](auto& s) { board(s, 0).y = 0; }, "off the board at (1, 0)"},
        {"two cards on one cell", [&](auto& s) { board(s, 5).SetPosition({1, 1}); }, "share the cell (1, 1)"},
        {"more cards than cells", [](auto& s) { s.cardsList->push_back(std::make_shared<CardData>(1, 1, 2)); },
         "17 cards for 16 cells"},
        {"a negative level", [&](auto& s) { board(s, 1).level = -1; }, "board card has the level -1"},
        {"an absurd level", [&](auto& s) { board(s, 1).level = 2'000'000'000; }, "level 2000000000"},
        {"a NULL card on the board", [&](auto& s) { board(s, 1).SetType(CardType::NULL_); }, "board card has the type 6"},
        {"a NULL card queued", [&](auto& s) { queued(s, 1).SetType(CardType::NULL_); }, "pipeline card has the type 6"},
        {"an empty card queued", [&](auto& s) { queued(s, 0).level = 0; }, "pipeline card has the level 0"},
        {"a NaN queued card", [&](auto& s) { queued(s, 0).y = nan; }, "pipeline card has the position (0, nan)"},
        {"a long pipeline",
         [](auto& s) {
             // Game already queues two cards, so fifteen more make the 17 named in the reason.
             for (int i = 0; i < 15; ++i) s.pipelineList->push_back(std::make_shared<CardData>(0, 0, 3));
         },
         "the pipeline holds 17 cards"},
        {"one card in both lists", [](auto& s) { (*s.pipelineList)[0] = (*s.cardsList)[1]; }, "listed twice"},
        {"a negative counter", [](auto& s) { s.slidesUsed = -1; }, "slidesUsed -1"},
        {"a negative session level", [](auto& s) { s.level = -3; }, "level -3"},
        // Found by fuzzing: the next card generated for an emptied pipeline took level 0.
        {"a session level of zero", [](auto& s) { s.level = 0; }, "the session's level 0 is out of range"},
        {"an absurd best level", [](auto& s) { s.allTimeHighestLevel = 2'000'000'000; }, "allTimeHighestLevel"},
        {"an unknown game mode", [](auto& s) { s.gameModeValue = 9; }, "unknown game mode 9"},
    };
    for (auto& c : cases) {
        // A new game for each case, so that an edit does not carry over and each save has one
        // thing wrong with it.
        PlayerData data = Game();
        c.edit(*data.gameSession);
        // Encoding takes the impossible values as they are; the refusal comes when the file is
        // read.
        const std::string bytes = EncodePlayerData(data);
        Write(bytes);
        auto read = Read();
        // One warning in all, and the next two counts find the prefix and the reason in it: the
        // read stops at the first fault instead of logging several.
        EXPECT_EQ(CountLogs(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(CountLogs(LogLevel::Warning, std::string("PlayerData not valid: ")), 1) << c.name;
        EXPECT_EQ(CountLogs(LogLevel::Warning, c.reason), 1) << c.name << ": " << (logs.empty() ? "" : logs[0].text);
        // Game has a card list and level 6, so no list and level 3 show that nothing of the
        // refused save got through.
        EXPECT_EQ(read->gameSession->cardsList, nullptr) << c.name << ": fresh data";
        EXPECT_EQ(read->gameSession->level, 3) << c.name;

        // The name must be free again, or the next save would write over the player's file.
        EXPECT_FALSE(fs::exists(Path())) << c.name;
        auto kept = Aside("invalid");
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(Bytes(kept[0]), bytes) << c.name << ": the player's bytes are kept";
        // The warning gives the full path of the kept file, so it can be found from the log.
        EXPECT_EQ(CountLogs(LogLevel::Warning, "the file was kept as " + kept[0].string()), 1) << c.name;
        RemoveAside();
    }
}

TEST_F(HostileSaveTest, TheSavedBoardMustFitTheBoardSize) {
    Write(EncodePlayerData(Game()));
    auto read = Read();
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0) << "a real 4 x 4 game is valid";
    ASSERT_TRUE(read->gameSession->cardsList);
    EXPECT_EQ(read->gameSession->cardsList->size(), 16u);

    // 5 x 5 gives 25 cards, too many for the 16 cells in force at this point. The same bytes are
    // read again below with a larger board, so the board size alone decides.
    const std::string wide = EncodePlayerData(Game(5, 5));
    Write(wide);
    Read();
    EXPECT_EQ(CountLogs(LogLevel::Warning, "PlayerData not valid: the board holds 25 cards for 16 cells"), 1);
    ASSERT_EQ(Aside("invalid").size(), 1u);
    RemoveAside();

    StorageManager::SetBoardSize(5, 5);
    // The size set just before stays in force: the read below still accepts 25 cards.
    StorageManager::SetBoardSize(0, 5);  // ignored, with a warning
    EXPECT_EQ(CountLogs(LogLevel::Warning, "cannot hold a game"), 1);
    // The first copy was moved aside when it was refused, so the file has to be written again.
    Write(wide);
    read = Read();
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
    ASSERT_TRUE(read->gameSession->cardsList);
    EXPECT_EQ(read->gameSession->cardsList->size(), 25u);
}

TEST_F(HostileSaveTest, AFileThatCannotBeReadIsKeptAsideUnread) {
    struct Case {
        const char* name;
        // Makes the obstacle at the save's own path, which must be free at that moment.
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a folder", [] { fs::create_directory(Path()); }, "not a regular file"},
        // Opened for reading, a FIFO with no writer would block the start for good.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0); }, "not a regular file"},
        {"a huge sparse file",
         [] {
             // resize_file needs an existing file, so an empty one is made first and then
             // stretched to 2^30 bytes without writing them.
             Write("");
             fs::resize_file(Path(), 1u << 30);
         },
         "larger than"},
    };
    for (auto& c : cases) {
        c.make();
        auto read = Read();
        EXPECT_EQ(CountLogs(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(CountLogs(LogLevel::Warning, "Storage file could not be read: "), 1) << c.name;
        EXPECT_EQ(CountLogs(LogLevel::Warning, c.reason), 1) << c.name;
        EXPECT_EQ(read->gameSession->level, 3) << c.name;
        // The tag differs from that of a save that was read and found wrong: "unreadable" means
        // its content was not judged at all.
        auto kept = Aside("unreadable");
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(CountLogs(LogLevel::Warning, "the file was kept as " + kept[0].string()), 1) << c.name;

        // The next save starts a new file; the kept one is left as it was.
        GameModel::SetPlayerData(std::make_shared<PlayerData>(Game()));
        // Saving works at once because the obstacle has left the path; a folder still there would
        // make the write fail.
        ASSERT_TRUE(StorageManager::SaveGame()) << c.name;
        EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameId, 4242) << c.name;
        // Of the three cases only the sparse file is a regular one. Its unchanged size shows that
        // the save did not go into it.
        if (fs::is_regular_file(kept[0])) {
            EXPECT_EQ(fs::file_size(kept[0]), 1u << 30) << c.name;
        }
        RemoveAside();
        // Removes the save just written, or making a folder or FIFO of that name in the next case
        // would fail.
        fs::remove(Path());
    }
}

TEST_F(HostileSaveTest, ALongRunOfLibraryRecordsIsReadWithoutRecursion) {
    // Each library record used to cost the reader one more call deep; a
    // hundred thousand of them before the root overflowed the stack.
    const std::string game = EncodePlayerData(Game());
    // An NRBF stream opens with a header record of one type byte and four 32-bit integers, 1 + 4 *
    // 4 = 17 bytes. The run is spliced in right after it, before the records of the game.
    const std::size_t headerSize = 17;
    nrbf::ByteWriter run;
    for (int i = 0; i < 100'000; ++i) {
        run.Record(nrbf::RecordType::BinaryLibrary);
        // Counting up gives each library an id of its own, so no two records in the run define the
        // same one.
        run.I32(1'000'000 + i);
        run.String("");
    }
    const std::string bytes = game.substr(0, headerSize) + run.bytes() + game.substr(headerSize);
    // A file over the limit would be refused for its size, and the run of records would not be
    // tested.
    ASSERT_LT(bytes.size(), StorageManager::MAX_FILE_BYTES);
    Write(bytes);
    auto read = Read();
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
    EXPECT_EQ(read->gameSession->gameId, 4242);
    // Encoding what was read gives the original bytes again, so the extra libraries leave no trace
    // in the data.
    EXPECT_EQ(EncodePlayerData(*read), game);
}

TEST_F(HostileSaveTest, TheGameStartDecodesTheSaveOnce) {
    GameModel::SetPlayerData(std::make_shared<PlayerData>(Game()));
    ASSERT_TRUE(StorageManager::SaveGame());
    // Drops the data held in memory, so the next GetPlayerData has to read the file.
    GameModel::SetPlayerData(nullptr);
    ASSERT_EQ(GameModel::GetPlayerData()->gameSession->gameId, 4242);  // the splash's read

    // Had the screen's load read the file again, it would find this one.
    PlayerData other = Game();
    other.gameSession->gameId = 777;
    // The store does not see this write, so what it keeps from the first read is still 4242 while
    // the disk says 777. The id that comes out tells which of the two a load used.
    Write(EncodePlayerData(other));
    GameModel::ResetSession(false);  // the screen empties the live session first
    // Uses up the kept read, which is why the same call further down goes to the file.
    ASSERT_TRUE(StorageManager::LoadGameData(GameMode::CLASSIC));
    auto session = GameModel::gameSession();
    EXPECT_EQ(session->gameId, 4242);
    ASSERT_TRUE(session->cardsList);
    EXPECT_EQ(session->cardsList->size(), 16u) << "emptying the live session left the read one intact";
    EXPECT_EQ(session->level, 6);

    // Once taken, or once a save has changed the file, loads read it again.
    ASSERT_TRUE(StorageManager::LoadGameData(GameMode::CLASSIC));
    EXPECT_EQ(GameModel::gameSession()->gameId, 777);
    GameModel::SetPlayerData(nullptr);
    // Reads the file again and leaves a second read, with the id 777, waiting to be taken.
    GameModel::GetPlayerData();
    // The save must discard that waiting read. If it did not, the load below would give 777 and
    // not the 4242 written in between.
    ASSERT_TRUE(StorageManager::SaveGame());
    Write(EncodePlayerData(Game()));
    ASSERT_TRUE(StorageManager::LoadGameData(GameMode::CLASSIC));
    EXPECT_EQ(GameModel::gameSession()->gameId, 4242);
}

}  // namespace
