#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DataFolder.h"
#include "tests/support/EngineTest.h"

using engine::DataFolder;

namespace {

// The browser copies the folder to IndexedDB when it hears of a change, so a
// change it does not hear of is lost with the tab, and one it hears of that
// did not happen would copy a half-written state.
class DataFolderListenerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataFolder::SetWriteListener([this](const std::string& path) { heard.push_back(path); });
    }
    std::string At(const std::string& name) const { return dataDir + "/" + name; }
    std::vector<std::string> heard;
};

TEST_F(DataFolderListenerTest, HearsEveryChangeThatHappenedAndNoneThatFailed) {
    ASSERT_TRUE(DataFolder::WriteFileAtomically(At("save"), "one"));
    EXPECT_EQ(heard, std::vector<std::string>{At("save")});

    DataFolder::SetFailBeforeRenameForTests(true);
    EXPECT_FALSE(DataFolder::WriteFileAtomically(At("save"), "two"));
    DataFolder::SetFailBeforeRenameForTests(false);
    EXPECT_FALSE(DataFolder::WriteFileAtomically(At("no-such-folder/save"), "three"));
    EXPECT_EQ(DataFolder::MoveAside(At("missing"), "unreadable"), "");
    EXPECT_EQ(heard.size(), 1u) << "failed writes and moves are not announced";

    ASSERT_NE(DataFolder::MoveAside(At("save"), "invalid"), "");
    EXPECT_EQ(heard.back(), At("save")) << "the moved file's old name, whose content is gone";
    EXPECT_EQ(heard.size(), 2u);

    DataFolder::SetWriteListener(nullptr);
    ASSERT_TRUE(DataFolder::WriteFileAtomically(At("save"), "four"));
    EXPECT_EQ(heard.size(), 2u) << "an empty listener stops listening";
}

}  // namespace
