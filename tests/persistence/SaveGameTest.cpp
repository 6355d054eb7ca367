/*
 * Checks the saved game from its bytes up to the store. EncodePlayerData and DecodePlayerData are
 * compared with hand-derived hex files, with each other, and with streams that are malformed, cut
 * or altered byte by byte. The store tests then run StorageManager on real files, where GameModel
 * holds the session being saved and the log shows how a bad file was treated. SmallSession() is
 * the common sample, and Cards() makes lists of a chosen length. The last test replays stored fuzz
 * inputs through reading and, where they decode, restoring.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/DataFolder.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "fuzz/SaveRestore.h"
#include "persistence/Nrbf.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"
#include "tests/persistence/HexFixture.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::LogLevel;

namespace {

std::shared_ptr<CardData> Card(float x, float y, int level, CardType type = CardType::STANDARD) {
    return std::make_shared<CardData>(x, y, level, type);
}

// Fills rows of four from position (1, 1), with levels counting up from 1: i = 5 gives x 2, y 2,
// level 6. Rows are not limited, so 257 cards reach y 65. The round-trip test recomputes level and
// x from the index, so both places must change together.
std::shared_ptr<CardList> Cards(int n) {
    auto list = std::make_shared<CardList>();
    for (int i = 0; i < n; ++i) list->push_back(Card(static_cast<float>(i % 4 + 1), static_cast<float>(i / 4 + 1), i + 1));
    return list;
}

// These values are also spelled out byte for byte in small_session.hex. Changing one here means
// deriving that fixture again, and several tests below look for gameId 123456.
PlayerData SmallSession() {
    PlayerData p;
    p.selectedUpgrade = UpgradeEffect::HigherLevels;
    auto& s = *p.gameSession;
    s.gameId = 123456;
    s.level = 5;
    s.cardsPlaced = 3;
    s.slidesUsed = 1;
    s.leveledUpCount = 1;
    s.allTimeHighestLevel = 9;
    s.upgradeEffect = UpgradeEffect::HigherLevels;
    auto a = Card(1, 2, 5);
    a->GetBlockedSidesData()->top = true;
    auto b = Card(0, 0, 3, CardType::BOMB);
    // Both cards point to the same record, so the stream has to write it once and refer to it the
    // second time. The second pipeline card is left without one, to cover null.
    b->_blockedSidesData = a->_blockedSidesData;
    s.cardsList = std::make_shared<CardList>(CardList{a});
    s.pipelineList = std::make_shared<CardList>(CardList{b, Card(0, 0, 2)});
    return p;
}

std::string Hex(const std::string& bytes) {
    std::ostringstream o;
    // The unsigned type matters: a negative char shifted right would index before the digit
    // string. 0x9F gives 9 and 15, printed as "9F ".
    for (unsigned char c : bytes) o << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15] << ' ';
    return o.str();
}

class SaveGameTest : public testsupport::EngineTest {};

TEST_F(SaveGameTest, TheEncoderWritesTheHandDerivedBytes) {
    struct Case {
        const char* fixture;
        PlayerData data;
    } cases[] = {{"fresh_player.hex", PlayerData{}}, {"small_session.hex", SmallSession()}};
    for (auto& c : cases) {
        std::string expected = testsupport::LoadHexBytes(c.fixture);
        std::string actual = EncodePlayerData(c.data);
        // Comparing hex text makes a mismatch readable in the test output, which raw bytes would
        // not be.
        EXPECT_EQ(Hex(actual), Hex(expected)) << c.fixture;
    }
}

// The input does not come from the encoder, so a mistake made alike in encoder and decoder cannot
// cancel out here.
TEST_F(SaveGameTest, TheHandDerivedStreamsDecode) {
    std::string error;
    auto fresh = DecodePlayerData(testsupport::LoadHexBytes("fresh_player.hex"), error);
    ASSERT_TRUE(fresh) << error;
    ASSERT_TRUE(fresh->gameSession);
    // A list that was never set comes back as null, not as an empty list.
    EXPECT_EQ(fresh->gameSession->cardsList, nullptr);
    EXPECT_EQ(fresh->gameSession->pipelineList, nullptr);
    EXPECT_EQ(fresh->selectedUpgrade, UpgradeEffect::NoEffect);
    EXPECT_EQ(fresh->gameSession->allTimeHighestLevel, 1);

    auto small = DecodePlayerData(testsupport::LoadHexBytes("small_session.hex"), error);
    ASSERT_TRUE(small) << error;
    auto& s = *small->gameSession;
    EXPECT_EQ(s.gameId, 123456);
    EXPECT_EQ(s.upgradeEffect, UpgradeEffect::HigherLevels);
    ASSERT_EQ(s.cardsList->size(), 1u);
    ASSERT_EQ(s.pipelineList->size(), 2u);
    EXPECT_EQ((*s.pipelineList)[0]->type(), CardType::BOMB);
    EXPECT_EQ((*s.cardsList)[0]->_blockedSidesData, (*s.pipelineList)[0]->_blockedSidesData)
        << "one shared record comes back as one object";
    EXPECT_TRUE((*s.cardsList)[0]->_blockedSidesData->top);
    EXPECT_EQ((*s.pipelineList)[1]->_blockedSidesData, nullptr);
}

// The storage array of each list, as the stream holds it.
struct ArrayShape {
    std::int64_t length;
    std::size_t stored;
};
// Decodes only as far as the object graph, because the decoded PlayerData no longer shows the
// array capacities. The arrays come out in the order of graph->objects, and the round-trip test
// takes the first as the board's. A failed decode is recorded and gives an empty vector, so
// callers check before indexing.
std::vector<ArrayShape> Arrays(const std::string& bytes) {
    std::string error;
    auto graph = nrbf::Decode(bytes, error);
    EXPECT_TRUE(graph) << error;
    std::vector<ArrayShape> out;
    if (graph)
        for (auto& [id, o] : graph->objects)
            if (o.kind == nrbf::Object::Kind::Array) out.push_back({o.length, o.elements.size()});
    return out;
}

// The capacities follow a list that starts at 4 and doubles when full: 3 cards sit in 4 slots, 5
// in 8, 16 in 16, and 257 in 512 with 255 nulls behind them. An empty list has capacity 0, and two
// empty lists refer to one common array, hence the single array in the first case.
TEST_F(SaveGameTest, ListsRoundTripWithTheirStorageArrays) {
    struct Case {
        const char* name;
        int boardCards, pipelineCards;
        std::size_t arrays;          // distinct storage arrays in the stream
        std::int64_t boardCapacity;  // length of the board's array
    } cases[] = {
        {"both empty share one array", 0, 0, 1, 0},
        {"capacity 8 with 5 cards", 5, 2, 2, 8},
        {"one trailing free slot", 3, 2, 2, 4},
        {"two trailing free slots", 2, 2, 2, 4},
        {"a full array", 16, 2, 2, 16},
        {"a long null run", 257, 0, 2, 512},
    };
    for (auto& c : cases) {
        PlayerData p;
        p.gameSession->cardsList = Cards(c.boardCards);
        p.gameSession->pipelineList = Cards(c.pipelineCards);
        std::string bytes = EncodePlayerData(p);
        auto arrays = Arrays(bytes);
        EXPECT_EQ(arrays.size(), c.arrays) << c.name;
        if (!arrays.empty()) {
            EXPECT_EQ(arrays[0].length, c.boardCapacity) << c.name;
        }

        std::string error;
        auto back = DecodePlayerData(bytes, error);
        ASSERT_TRUE(back) << c.name << ": " << error;
        ASSERT_EQ(back->gameSession->cardsList->size(), static_cast<std::size_t>(c.boardCards)) << c.name;
        ASSERT_EQ(back->gameSession->pipelineList->size(), static_cast<std::size_t>(c.pipelineCards)) << c.name;
        for (int i = 0; i < c.boardCards; ++i) {
            auto& card = (*back->gameSession->cardsList)[i];
            EXPECT_EQ(card->level, i + 1) << c.name;
            EXPECT_EQ(card->x, static_cast<float>(i % 4 + 1)) << c.name;
        }
        // Encoding the decoded data again must give identical bytes, which also covers the fields
        // not compared above.
        EXPECT_EQ(EncodePlayerData(*back), bytes) << c.name << ": the stream is stable through a round trip";
    }
}

// A null record takes one byte (0A), and a counted run takes two (0D and the count). Three nulls
// are therefore shorter as 0D 03, while two nulls cost two bytes either way and are written
// singly. The explicit string lengths keep each pattern to exactly the bytes meant.
TEST_F(SaveGameTest, NullRunsUseTheShortestRecords) {
    PlayerData p;
    p.gameSession->cardsList = Cards(5);  // capacity 8: three nulls
    p.gameSession->pipelineList = Cards(2);  // capacity 4: two nulls
    std::string bytes = EncodePlayerData(p);
    EXPECT_NE(bytes.find(std::string("\x0D\x03", 2)), std::string::npos) << "ObjectNullMultiple256 with 3";
    EXPECT_NE(bytes.find(std::string("\x0A\x0A\x05", 3)), std::string::npos)
        << "two ObjectNull records, then the first card's record";
}

// Streams built by hand around a valid header and library.
std::string Header() {
    nrbf::ByteWriter w;
    w.U8(0);
    w.I32(1);
    w.I32(-1);
    w.I32(1);
    w.I32(0);
    w.U8(12);
    w.I32(2);
    w.String("Lib");
    return w.bytes();
}

TEST_F(SaveGameTest, HostileStreamsFailCleanly) {
    nrbf::ByteWriter unknownClass;
    // Record 5 is a class with its member names and types: object id, class name, member count,
    // library id. Here there are no members, and 11 ends the message, so the class name is the
    // only thing wrong.
    unknownClass.U8(5);
    unknownClass.I32(1);
    unknownClass.String("Evil");
    unknownClass.I32(0);
    unknownClass.I32(2);
    unknownClass.U8(11);

    nrbf::ByteWriter notPlayer;  // root is a BlockedSidesData
    notPlayer.U8(5);
    notPlayer.I32(1);
    notPlayer.String("BlockedSidesData");
    notPlayer.I32(0);
    notPlayer.I32(2);
    notPlayer.U8(11);

    nrbf::ByteWriter hugeArray;  // two billion nulls described in a few bytes
    // Record 16 is an object array with its length, and 14 is a run of nulls with a 32-bit count.
    // Lengths and counts agree, so a reader that allocates what it is told would ask for
    // 2,147,483,647 elements.
    hugeArray.U8(16);
    hugeArray.I32(1);
    hugeArray.I32(0x7FFFFFFF);
    hugeArray.U8(14);
    hugeArray.I32(0x7FFFFFFF);
    hugeArray.U8(11);

    nrbf::ByteWriter hugeString;
    hugeString.U8(6);
    hugeString.I32(1);
    // The length prefix carries seven bits per byte, low bits first: four times 7F plus 07 shifted
    // by 28 makes 0x7FFFFFFF. No text follows.
    for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0x07}) hugeString.U8(b);

    nrbf::ByteWriter deep;  // a hundred thousand nested inline objects
    deep.U8(5);
    deep.I32(1);
    deep.String("PlayerData");
    deep.I32(1);
    deep.String("gameSession");
    deep.U8(2);  // Object: each value is a record
    deep.I32(2);
    // Record 1 reuses the class described by object 1, so nine bytes open another PlayerData as
    // the gameSession of the one before. Ids start at 10 to stay clear of 1 and 2. A reader that
    // recursed without a limit would run out of stack.
    for (int i = 0; i < 100000; ++i) {
        deep.U8(1);
        deep.I32(i + 10);
        deep.I32(1);
    }

    // A list whose storage array is the list itself.
    PlayerData p;
    p.gameSession->cardsList = Cards(1);
    std::string cycle = EncodePlayerData(p);
    // The board list's _items reference follows the list's metadata; point it back at the list (id 5).
    std::size_t at = cycle.find(std::string("\x09\x07\x00\x00\x00", 5));
    // Without this stop, a pattern that is not found would make at + 1 wrap round to 0 and change
    // the header byte instead.
    ASSERT_NE(at, std::string::npos);
    // 09 is a reference record followed by a little-endian id, so changing its low byte from 7 to
    // 5 is enough to redirect it.
    cycle[at + 1] = 5;

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "not a saved game at all"},
        {"unknown class", Header() + unknownClass.bytes()},
        {"root is not PlayerData", Header() + notPlayer.bytes()},
        {"huge null run", Header() + hugeArray.bytes()},
        {"huge string length", Header() + hugeString.bytes()},
        {"deep nesting", Header() + deep.bytes()},
        {"reference cycle", cycle},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(DecodePlayerData(c.bytes, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(SaveGameTest, EveryCutAndEveryDamagedByteIsSurvived) {
    const std::string good = EncodePlayerData(SmallSession());
    // The bound leaves out the intact stream. The longest prefix lacks just the final byte and
    // must still be refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_EQ(DecodePlayerData(good.substr(0, n), error), nullptr) << "cut at " << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string damaged = good;
            damaged[i] = static_cast<char>(v);
            std::string error;
            // Success is allowed because the new byte may equal the old one, or may just change a
            // number such as a level. Only a failure has to come with an error text.
            auto result = DecodePlayerData(damaged, error);  // may decode, must not crash
            if (!result) {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

// --- the store -----------------------------------------------------------------

TEST_F(SaveGameTest, MissingEmptyAndCutFilesGiveFreshDataWithWarnings) {
    // The steps below build on one another: the first read creates the empty file that the second
    // one finds, and the cut save then replaces it. Clearing the log here makes each count cover
    // one read.
    auto read = [&] {
        logs.clear();
        return StorageManager::ReadPlayerData();
    };
    auto data = read();
    // The file just created is empty, so the same read also reports that it holds no valid data.
    EXPECT_EQ(CountLogs(LogLevel::Warning), 2);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "Storage file was not found, creating new one: "), 1);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "PlayerData not valid: "), 1);
    EXPECT_TRUE(engine::DataFolder::Exists(StorageManager::GetFullPath())) << "an empty file is created";
    EXPECT_EQ(data->gameSession->level, 3);

    data = read();  // the empty file
    EXPECT_EQ(CountLogs(LogLevel::Warning), 1);
    EXPECT_EQ(CountLogs(LogLevel::Warning,
                        "PlayerData not valid: serializationStream supports seeking, but its length is 0"),
              1);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "kept"), 0) << "an empty file holds no game to keep";
    EXPECT_TRUE(engine::DataFolder::Exists(StorageManager::GetFullPath()));

    std::string good = EncodePlayerData(SmallSession());
    // Half a stream may still hold a game, so this file must be moved aside, unlike the empty one,
    // which stays in place.
    std::ofstream(StorageManager::GetFullPath(), std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 2);
    data = read();
    EXPECT_EQ(CountLogs(LogLevel::Warning, "PlayerData not valid: "), 1);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "the file was kept as " + StorageManager::GetFullPath() + ".invalid-"), 1);
    EXPECT_FALSE(engine::DataFolder::Exists(StorageManager::GetFullPath())) << "a cut save is moved aside";
    EXPECT_EQ(data->gameSession->cardsList, nullptr);
}

TEST_F(SaveGameTest, SaveAndLoadTheSession) {
    EXPECT_FALSE(StorageManager::LoadGameData(GameMode::CLASSIC));
    auto before = GameModel::gameSession();
    EXPECT_EQ(GameModel::gameSession(), before) << "no file leaves the session as it was";

    GameModel::SetPlayerData(std::make_shared<PlayerData>(SmallSession()));
    ASSERT_TRUE(StorageManager::SaveGame());
    // Replacing the session in memory makes sure that the values checked below come from the file.
    GameModel::SetPlayerData(std::make_shared<PlayerData>());
    ASSERT_TRUE(StorageManager::LoadGameData(GameMode::TUTORIAL));
    auto s = GameModel::gameSession();
    EXPECT_EQ(s->gameId, 123456);
    // The mode is the one passed to LoadGameData; the sample session was not given it.
    EXPECT_EQ(s->gameMode(), GameMode::TUTORIAL);
    EXPECT_EQ(GameModel::GetPlayerData()->selectedUpgrade, UpgradeEffect::NoEffect)
        << "the stored upgrade choice is not taken over by a session load";
}

TEST_F(SaveGameTest, SavingTurnedOffLeavesTheFileAloneUntilAReset) {
    GameModel::SetPlayerData(std::make_shared<PlayerData>(SmallSession()));
    ASSERT_TRUE(StorageManager::SaveGame());
    StorageManager::SetSavingEnabled(false);
    GameModel::gameSession()->gameId = 777;
    // Saving while turned off still reports success, so callers do not take it for a failed save.
    // The read that follows shows that 777 never reached the file.
    EXPECT_TRUE(StorageManager::SaveGame());
    EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameId, 123456);
    engine::Statics::ResetAll();
    // It must be set before the next save, or that save would not go to this test's folder.
    engine::DataFolder::SetOverride(dataDir);  // the reset forgets it too
    GameModel::SetPlayerData(std::make_shared<PlayerData>(SmallSession()));
    GameModel::gameSession()->gameId = 777;
    ASSERT_TRUE(StorageManager::SaveGame());
    EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameId, 777) << "a reset turns saving back on";
}

TEST_F(SaveGameTest, AnInterruptedSaveKeepsThePreviousGame) {
    GameModel::SetPlayerData(std::make_shared<PlayerData>(SmallSession()));
    ASSERT_TRUE(StorageManager::SaveGame());
    GameModel::gameSession()->Clear();
    // The save now fails after its new content is prepared but before it takes the place of the
    // old file. The session was cleared just before, so a file that had been overwritten would
    // show no cards.
    engine::DataFolder::SetFailBeforeRenameForTests(true);
    EXPECT_FALSE(StorageManager::SaveGame());
    EXPECT_EQ(CountLogs(LogLevel::Warning, "The game could not be saved"), 1);
    // The switch is static and would make later saves fail too.
    engine::DataFolder::SetFailBeforeRenameForTests(false);
    auto stored = StorageManager::ReadPlayerData();
    EXPECT_EQ(stored->gameSession->gameId, 123456);
    ASSERT_TRUE(stored->gameSession->cardsList);
    EXPECT_EQ(stored->gameSession->cardsList->size(), 1u);
}

}  // namespace

namespace {

// Inputs kept from fuzzing runs of the reader: each must be survived the
// whole way the fuzz target takes it, restore on a board included.
TEST_F(SaveGameTest, FuzzFoundInputsAreSurvived) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (auto& entry : fs::directory_iterator(std::string(DYEWORKS_SOURCE_DIR) + "/tests/persistence/regressions")) {
        std::string bytes;
        ASSERT_TRUE(engine::DataFolder::ReadFile(entry.path().string(), bytes));
        savefuzz::ReadResult read = savefuzz::Read(bytes);
        EXPECT_EQ(read.failure, "") << entry.path();
        // An input that is refused in an orderly way passes as well; restoring makes sense only
        // when decoding gave a game.
        if (read.valid) {
            EXPECT_EQ(savefuzz::Restore(read.valid, platform), "") << entry.path();
        }
        ++replayed;
    }
    // With no entries the loop checks nothing, and the test would pass without having tested
    // anything.
    EXPECT_GT(replayed, 0) << "the regression folder is empty";
}

}  // namespace
