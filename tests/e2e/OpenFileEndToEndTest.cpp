// A replay given on the command line, as a file manager or a browser's downloads pass one: the
// program starts as usual and then shows the file selected in its folder, so that one click on
// "Копировать" copies it into the destination, which stays as it was. A path that names no
// file is ignored, with one line on standard error.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class OpenFileEndToEnd : public QuillfenSession {
protected:
    OpenFileEndToEnd() {
        writeFile(downloads() / "LastReplay.w3g", "the last game");
        writeFile(downloads() / "Second.w3g", "an earlier game");
        // The last run browsed the replays folder: the file given now wins over it.
        writeFile(settingsFile(),
                  "[Form1]\r\nFileListBox1Directory=C:\\Replays\r\n"
                  "DirectoryListBox1Directory=C:\\Replays\r\n");
    }

    fs::path downloads() const { return host().home() / "Downloads"; }
};

struct GivenFile {
    const char* name;
    bool fromDownloads;  // the working folder; else the replays folder
    std::vector<std::string> arguments;
};

void PrintTo(const GivenFile& given, std::ostream* out) { *out << given.name; }

class OpenGivenFile : public OpenFileEndToEnd, public testing::WithParamInterface<GivenFile> {};

TEST_P(OpenGivenFile, IsCopiedWithOneClick) {
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(
            argument.starts_with("~/") ? (host().home() / argument.substr(2)).string() : argument);
    const std::string window =
        startAndWaitForMainWindow(GetParam().fromDownloads ? downloads() : replays(), arguments);
    clickCopy(window);

    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / "LastReplay.w3g"); }))
        << "the file given was not selected";
    EXPECT_EQ(readFile(gameReplays() / "LastReplay.w3g"), "the last game");
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a successful copy is silent";
    EXPECT_FALSE(fs::exists(gameReplays() / "Second.w3g"));

    // The lists moved to the file's folder; the destination stayed the game's.
    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    const std::string settings = readFile(settingsFile());
    EXPECT_NE(settings.find("Edit1Text=C:\\Games\\Warcraft III\\replay\\\r\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("\\home\\Downloads\r\n"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenGivenFile,
    testing::Values(GivenFile{"Absolute", false, {"~/Downloads/LastReplay.w3g"}},
                    GivenFile{"Relative", true, {"LastReplay.w3g"}},
                    GivenFile{"FirstOfSeveral",
                              false,
                              {"~/Downloads/LastReplay.w3g", "~/Downloads/Second.w3g"}},
                    GivenFile{"AfterOptions", true, {"--frobnicate", "--", "LastReplay.w3g"}}),
    [](const testing::TestParamInfo<GivenFile>& given) { return std::string(given.param.name); });

// Without the file the program starts as it would have: at the folder the settings name, with
// nothing selected, so a click on "Копировать" is refused.
TEST_F(OpenFileEndToEnd, APathThatNamesNoFileIsIgnored) {
    for (const fs::path& path : {downloads() / "Gone.w3g", downloads()}) {
        SCOPED_TRACE(path);
        const std::string window = startAndWaitForMainWindow(replays(), {path.string()});
        clickCopy(window);
        EXPECT_TRUE(answerMessageBox()) << "something was selected";
        desktop().close(window);
        ASSERT_EQ(program().waitForExit(patience), 0);
        EXPECT_NE(readFile(settingsFile()).find("FileListBox1Directory=C:\\Replays\r\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(gameReplays()));
}

struct IgnoredPath {
    const char* name;
    std::string path;
    std::string said;
};

void PrintTo(const IgnoredPath& ignored, std::ostream* out) { *out << ignored.name; }

class IgnoredPathIsSaid : public testing::TestWithParam<IgnoredPath> {};

// Standard error is read with no display, where the program goes no further than its start.
TEST_P(IgnoredPathIsSaid, InOneLineOnStandardError) {
    const CommandResult result =
        runCommand({"sh", "-c", "\"$0\" \"$1\" 2>&1 >/dev/null", QUILLFEN_BINARY, GetParam().path},
                   {{"PATH", getenv("PATH")}, {"HOME", "/nonexistent"}});
    const std::string firstLine = result.output.substr(0, result.output.find('\n') + 1);
    EXPECT_EQ(firstLine, "quillfen: " + GetParam().path + " is ignored: " + GetParam().said + "\n")
        << result.output;
}

INSTANTIATE_TEST_SUITE_P(Paths, IgnoredPathIsSaid,
                         testing::Values(IgnoredPath{"Missing", "/nonexistent/LastReplay.w3g",
                                                     "no such file"},
                                         IgnoredPath{"Folder", "/", "it is a folder, not a file"}),
                         [](const testing::TestParamInfo<IgnoredPath>& ignored) {
                             return std::string(ignored.param.name);
                         });

}  // namespace
