// quillfen.exe under Wine given a replay on its command line, as Wine hands it a file of the
// Linux side: a Z:\ path. One click on "Копировать" copies it, whatever script its name is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/WineSession.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;

namespace {

class WineOpenFileEndToEnd : public WineSession, public testing::WithParamInterface<const char*> {
protected:
    // The path Wine gives a Linux file: drive Z: is the root.
    static std::string onDriveZ(const fs::path& file) {
        std::string path = "Z:" + file.string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    testing_support::TempFolder downloads;
};

TEST_P(WineOpenFileEndToEnd, TheFileGivenIsCopiedWithOneClick) {
    const fs::path file = downloads.path() / GetParam();
    testing_support::writeFile(file, "the last game");
    const std::string window = startAndWaitForMainWindow(replays(), {onDriveZ(file)});
    clickCopy(window);

    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / GetParam()); }))
        << "the file given was not selected";
    EXPECT_EQ(readFile(gameReplays() / GetParam()), "the last game");
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a successful copy is silent";
    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, WineOpenFileEndToEnd,
                         testing::Values("LastReplay.w3g", "Отчёт за вторник.w3g"),
                         [](const testing::TestParamInfo<const char*>& name) {
                             return name.index == 0 ? std::string("Latin")
                                                    : std::string("Cyrillic");
                         });

}  // namespace
