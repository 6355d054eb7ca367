/*
 * Exercises the static functions of DataFolder on real files in the test's dataDir: limited reads,
 * atomic writes, moving files aside and the folder lock. Write and Slurp go round DataFolder, so a
 * mistake in its own reading or writing cannot hide itself. Where a rule concerns several
 * processes, the test forks real ones and reaps them before the last checks. Reads report a
 * status, and failed calls fill an error text that the tests search for the path concerned.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/DataFolder.h"
#include "tests/support/EngineTest.h"

using engine::DataFolder;
using engine::ReadStatus;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public testsupport::EngineTest {
protected:
    std::string At(const std::string& name) const { return dataDir + "/" + name; }
    // The stream is a temporary, so it is flushed and closed when the statement ends and the bytes
    // are in the file before the caller goes on.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(At(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // A file that cannot be opened gives an empty string, so callers compare with content that is
    // not empty.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in the folder that hold a temporary file of a write.
    int TempFiles() const {
        int n = 0;
        // Matches ".tmp" anywhere in a name, whatever follows it, so a leftover is counted even if
        // its suffix is not of the usual form.
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(DataFolderTest, ReadingRefusesWhatItCannotUseBeforeReadingIt) {
    Write("small", "hello");
    // The limit passed below is 64, so these two sit on either side of it: 64 bytes are still
    // accepted, 65 are not.
    Write("exact", std::string(64, 'x'));
    Write("over", std::string(65, 'x'));
    // Sparse: a gigabyte that costs nothing on disk, as a hostile file would be.
    {
        int fd = ::open(At("huge").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
        ::close(fd);
    }
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0644), 0);  // no writer: a blocking open would hang
    fs::create_directory(At("folder"));
    fs::create_symlink(At("loop"), At("loop"));  // unreadable even for root, unlike a mode of 000

    struct Case {
        const char* name;
        ReadStatus status;
        std::string content;
    } cases[] = {
        {"small", ReadStatus::Ok, "hello"},
        {"exact", ReadStatus::Ok, std::string(64, 'x')},
        {"over", ReadStatus::TooLarge, ""},
        {"huge", ReadStatus::TooLarge, ""},
        {"missing", ReadStatus::Missing, ""},
        {"fifo", ReadStatus::NotRegular, ""},
        {"folder", ReadStatus::NotRegular, ""},
        {"loop", ReadStatus::Unreadable, ""},
    };
    for (const Case& c : cases) {
        // Starting from "stale" shows that a refused read empties the output, so a caller that
        // ignores the status does not see old content.
        std::string out = "stale", error;
        EXPECT_EQ(DataFolder::ReadFileLimited(At(c.name), out, 64, &error), c.status) << c.name;
        EXPECT_EQ(out, c.content) << c.name;
        // Emptying a string usually keeps its buffer, so a large capacity here would betray a read
        // that took in the gigabyte and then dropped it.
        EXPECT_LT(out.capacity(), std::size_t{1} << 20) << c.name << ": nothing large was taken in";
        if (c.status != ReadStatus::Ok) {
            EXPECT_NE(error.find(At(c.name)), std::string::npos) << error;
        }
    }
    std::string out;
    EXPECT_FALSE(DataFolder::ReadFile(At("fifo"), out)) << "the unbounded read refuses special files too";
}

TEST_F(DataFolderTest, AWriteReplacesTheFileWholeAndAFailedOneLeavesItAlone) {
    const std::string path = At("PlayerData.gd");
    ASSERT_TRUE(DataFolder::WriteFileAtomically(path, "first"));
    ASSERT_TRUE(DataFolder::WriteFileAtomically(path, "second"));
    EXPECT_EQ(Slurp(path), "second");
    EXPECT_EQ(TempFiles(), 0);

    std::string error;
    // The switch stays on until it is turned off, so the write below is checked with EXPECT: an
    // ASSERT that failed would return with it still set.
    DataFolder::SetFailBeforeRenameForTests(true);
    EXPECT_FALSE(DataFolder::WriteFileAtomically(path, "third", &error));
    DataFolder::SetFailBeforeRenameForTests(false);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(path), "second");
    EXPECT_EQ(TempFiles(), 0) << "a failed write removes its temporary file";

    // A target that cannot be replaced: the rename itself fails.
    fs::create_directories(At("taken/inside"));
    // A regular file cannot be renamed over a directory, so this failure comes from the system and
    // not from the test switch. The cleanup of the temporary file must work on this path too.
    EXPECT_FALSE(DataFolder::WriteFileAtomically(At("taken"), "bytes", &error));
    EXPECT_TRUE(fs::is_directory(At("taken/inside")));
    EXPECT_EQ(TempFiles(), 0);
}

// Two processes saving to one folder at once: every state a reader sees is
// one writer's complete content, never an empty or mixed file.
TEST_F(DataFolderTest, TwoWritersNeverPublishAPartialFile) {
    const std::string path = At("PlayerData.gd");
    // Different letters and different lengths: a cut-off file, or one with bytes of both writers,
    // equals neither string.
    const std::string contents[] = {std::string(48 * 1024, 'a'), std::string(40 * 1024, 'b')};
    // Written before the fork so that the reader finds a complete file from its first pass on.
    ASSERT_TRUE(DataFolder::WriteFileAtomically(path, contents[0]));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < 150; ++i) failed += DataFolder::WriteFileAtomically(path, contents[w]) ? 0 : 1;
            ::_exit(failed > 0 ? 1 : 0);
        }
    }
    int reads = 0, bad = 0, failedWriters = 0;
    // Reads between polls for as long as a writer lives. WNOHANG keeps the poll from blocking,
    // which would end the reading while the writers are busy.
    for (int running = 2; running > 0;) {
        std::string seen;
        if (DataFolder::ReadFile(path, seen)) {
            ++reads;
            if (seen != contents[0] && seen != contents[1]) ++bad;
        }
        for (pid_t& pid : writers) {
            int status = 0;
            // A reaped writer's entry is set to 0 and must be skipped, since waitpid with 0 would
            // wait for any child of the process group.
            if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid) continue;
            // A writer that died from a signal counts as failed too, not just one with a nonzero
            // status.
            failedWriters += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
            pid = 0;
            --running;
        }
    }
    EXPECT_EQ(failedWriters, 0) << "every write of both succeeds";
    // Without a single read, zero bad ones would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(DataFolderTest, MovingAsideKeepsTheBytesUnderADatedNameOfItsOwn) {
    const std::string path = At("prefs.txt");
    std::vector<std::string> kept;
    for (std::string bytes : {"one", "two", "three"}) {  // within one second: the names must still differ
        Write("prefs.txt", bytes);
        kept.push_back(DataFolder::MoveAside(path, "invalid"));
        ASSERT_FALSE(kept.back().empty());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Slurp(kept.back()), bytes);
    }
    // The path is escaped first, so a dot in it matches only a dot: "prefs.txt" becomes
    // "prefs\.txt". The optional number at the end lets names from the same second differ.
    const std::regex dated(std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"(\.invalid-\d{8}T\d{6}Z(-\d+)?)");
    for (const std::string& name : kept) EXPECT_TRUE(std::regex_match(name, dated)) << name;
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_NE(kept[1], kept[2]);
    EXPECT_EQ(DataFolder::MoveAside(At("missing"), "unreadable"), "");
}

TEST_F(DataFolderTest, OneProcessAtATimeHoldsTheFolder) {
    // The child reports on the first pipe that it has tried the lock and waits on the second, so
    // it still holds the folder while the parent tries.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // A second process is needed, because locking again within one process succeeds, as the end of
    // this test shows.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char ok = DataFolder::Lock() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char go;
        (void)!::read(release[0], &go, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    std::string error;
    EXPECT_FALSE(DataFolder::Lock(&error));
    EXPECT_NE(error.find(dataDir), std::string::npos) << "the message names the folder: " << error;
    (void)!::write(release[1], "x", 1);
    // The child never unlocks; its exit frees the folder, so the parent must have reaped it before
    // trying again.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(DataFolder::Lock(&error)) << error;
    EXPECT_TRUE(DataFolder::Lock()) << "taking it again in the same process is harmless";
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST_F(DataFolderTest, TakingTheLockClearsTemporaryFilesOfDeadWriters) {
    Write("PlayerData.gd", "saved");
    // Two numbers after ".tmp-" mark a file to clear; "notes.tmp-backup" has a word there and must
    // stay.
    Write("PlayerData.gd.tmp-999999-4", "half a save");
    Write("prefs.txt.tmp-12-1", "");
    Write("notes.tmp-backup", "not one of ours");
    ASSERT_TRUE(DataFolder::Lock());
    EXPECT_FALSE(fs::exists(At("PlayerData.gd.tmp-999999-4")));
    EXPECT_FALSE(fs::exists(At("prefs.txt.tmp-12-1")));
    EXPECT_TRUE(fs::exists(At("notes.tmp-backup")));
    EXPECT_EQ(Slurp(At("PlayerData.gd")), "saved");
}

}  // namespace
