// quillfen.exe under Wine, used as a person would: windows found by title, clicks at the
// design's positions, keys through xdotool; the results read from the prefix's drive C:.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/WineSession.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;

class WineEndToEnd : public WineSession {};

TEST_F(WineEndToEnd, TheChooserTakesAllInputUntilItsFolderIsPicked) {
    fs::create_directories(replays() / "Picked");
    const std::string window = startAndWaitForMainWindow();
    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser) << "the chooser did not open";

    // A click on the main window, where the chooser does not cover it, leaves the chooser the
    // focused window.
    desktop().clickWithoutActivating(window, 330, 120);
    EXPECT_FALSE(eventually([&] { return desktop().activeWindow() != *chooser; }, 1s))
        << "the main window took the focus from the modal chooser";
    ASSERT_TRUE(desktop().findWindow(chooserTitle));

    // The chooser opens at the browsing folder: C:\, Replays, then its subfolder Picked.
    openChooserEntry(*chooser, 2);
    clickChooserSelect(*chooser);
    ASSERT_TRUE(desktop().waitUntilGone(chooserTitle));
    clickFile(window, 1);
    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(replays() / "Picked" / "beta.w3g"); }));
    EXPECT_TRUE(program().running());
}


TEST_F(WineEndToEnd, ClosingSavesTheFourEntriesAndTheNextStartRestoresThem) {
    fs::create_directories(replays() / "Picked");
    std::string window = startAndWaitForMainWindow();
    ASSERT_TRUE(pickFolderInChooser(window, 2));  // C:\, Replays, Picked
    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(settingsText(),
              "[Form1]\r\n"
              "Edit1Text=C:\\Replays\\Picked\r\n"
              "FileListBox1Directory=C:\\Replays\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n"
              "[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n");

    // Started elsewhere, the program browses the saved folder and copies to the saved
    // destination rather than the game's.
    window = startAndWaitForMainWindow(driveC());
    clickFile(window, 0);
    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(replays() / "Picked" / "alpha.w3g"); }));
    EXPECT_FALSE(fs::exists(gameReplays() / "alpha.w3g"));
}

TEST_F(WineEndToEnd, EndingTheWindowsSessionEndsTheProgramWithoutSavingTheSettings) {
    const std::string saved = "[Form1]\r\nEdit1Text=C:\\Somewhere\r\n";
    testing_support::writeFile(settingsFile(), saved);
    const std::string window = startAndWaitForMainWindow();
    openFolderEntry(window, 0);  // browse to C:\ so that a save would differ
    runCommand({"wine", "wineboot", "--end-session"}, wineEnvironment());
    EXPECT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(settingsText(), saved);
}

// The answers to --help and --version go to the output they are given, with Windows' line ends,
// and speak of Windows: the registry and the Windows folder, not a Wine prefix.
TEST_F(WineEndToEnd, HelpAndVersionAnswerOnARedirectedOutput) {
    const CommandResult version =
        runCommand({"wine", QUILLFEN_WINDOWS_EXE, "--version"}, wineEnvironment());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "quillfen " QUILLFEN_VERSION "\r\n");

    const CommandResult help =
        runCommand({"wine", QUILLFEN_WINDOWS_EXE, "--help"}, wineEnvironment());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: quillfen [--help | --version] [FILE]\r\n", 0), 0u) << help.output;
    for (const char* windows : {"HKEY_CURRENT_USER\\Software\\Blizzard Entertainment\\Warcraft III",
                                "C:\\Windows\\quillfen.ini"})
        EXPECT_NE(help.output.find(windows), std::string::npos) << windows;
    EXPECT_EQ(help.output.find("WINEPREFIX"), std::string::npos) << help.output;
    EXPECT_FALSE(desktop().findWindow(messageBoxTitle));
}

// Started from cmd.exe in a terminal (script gives it one), the answer shows on cmd's console.
TEST_F(WineEndToEnd, StartedFromACommandLineTheAnswerShowsOnItsConsole) {
    std::string program = "Z:" QUILLFEN_WINDOWS_EXE;
    std::ranges::replace(program, '/', '\\');
    const CommandResult console = runCommand(
        {"script", "-qec", "wine cmd /c '" + program + " --version'", "/dev/null"},
        wineEnvironment());
    EXPECT_EQ(console.exitCode, 0);
    EXPECT_NE(console.output.find("quillfen " QUILLFEN_VERSION "\r"), std::string::npos)
        << console.output;
    EXPECT_FALSE(desktop().findWindow(messageBoxTitle));
}

// Started as Explorer starts a program (ShellExecute, no console, no output), the answer shows
// in a message box, and no window opens after it.
TEST_F(WineEndToEnd, StartedWithoutAConsoleHelpShowsInAMessageBox) {
    Process starter({"wine", "start", "/unix", QUILLFEN_WINDOWS_EXE, "--help"}, wineEnvironment());
    const auto box = desktop().waitForWindow(messageBoxTitle);
    ASSERT_TRUE(box) << "no message box";
    desktop().screenshot(QUILLFEN_WINE_PREFIX "/../help-message-box.png");
    ASSERT_TRUE(answerMessageBox());
    EXPECT_FALSE(desktop().waitForWindow(mainWindowTitle, 2s)) << "the program went on to start";
}

// --info --json from quillfen.exe, a GUI program: its standard output, redirected to a pipe,
// carries the answer, in UTF-8, and the exit status says whether every file was read. A file
// named in Cyrillic is found whatever the ANSI code page.
TEST_F(WineEndToEnd, InfoJsonWritesToARedirectedStandardOutput) {
    fs::copy_file(QUILLFEN_REPLAYS "/132_twistedmeadows.w3g", replays() / "Реплей.w3g",
                  fs::copy_options::overwrite_existing);
    const CommandResult result =
        runCommand({"wine", QUILLFEN_WINDOWS_EXE, "--info", "--json", "C:\\Replays\\Реплей.w3g",
                    "C:\\Replays\\alpha.w3g"},
                   wineEnvironment());
    std::string output = result.output;
    std::erase(output, '\r');
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(output,
              R"({"file":"C:\\Replays\\Реплей.w3g","version":"1.32","build":6110,)"
              R"("duration_ms":19275,"map":"Maps/frozenthrone/(4)twistedmeadows.w3x","game":" ",)"
              R"("players":["Jeef#1496"],"observers":[],"computers":1})" "\n"
              R"({"file":"C:\\Replays\\alpha.w3g","error":"это не реплей Warcraft III"})" "\n");
    fs::remove(replays() / "Реплей.w3g");
}

// The screen's DPI as Wine takes it from the registry, for the programs started while this
// lives; the prefix is set back to its default after.
class ScreenDpi {
public:
    ScreenDpi(std::map<std::string, std::string> env, int dpi) : env_(std::move(env)) {
        runCommand({"wine", "reg", "add", desktopKey, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                    std::to_string(dpi), "/f"},
                   env_);
    }
    ~ScreenDpi() {
        runCommand({"wine", "reg", "delete", desktopKey, "/v", "LogPixels", "/f"}, env_);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    static constexpr const char* desktopKey = R"(HKCU\Control Panel\Desktop)";
    std::map<std::string, std::string> env_;
};

// Down a column of a window, the lengths of the runs of pixels that are not white: a dark
// pixel anywhere across the column's width counts for its line.
std::vector<int> inkRunsDown(const Desktop& desktop, const std::string& window, int left, int top,
                             int width, int height) {
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(left) + "+" + std::to_string(top);
    const CommandResult grey =
        runCommand({"import", "-window", window, "-crop", geometry, "+repage", "-colorspace",
                    "gray", "-depth", "8", "gray:-"},
                   desktop.environment());
    std::vector<int> runs;
    bool inRun = false;
    for (int line = 0; line < height && (line + 1) * width <= int(grey.output.size()); ++line) {
        const auto begin = grey.output.begin() + line * width;
        const bool ink =
            std::any_of(begin, begin + width, [](char pixel) { return std::uint8_t(pixel) < 250; });
        if (ink && !inRun) runs.push_back(0);
        if (ink) ++runs.back();
        inRun = ink;
    }
    return runs;
}

// At 144 DPI the rows are half as tall again, and so are the files' pictures: each keeps the
// room above and below it that it has at 96 DPI (a picture of 12 in a row of 13), where one of
// 16 would fill its row and touch the next row's.
TEST_F(WineEndToEnd, AtOneAndAHalfTimesTheDpiTheFilePicturesKeepToTheirRows) {
    const ScreenDpi largerScreen(wineEnvironment(), 144);
    const std::string window = startAndWaitForMainWindow();
    // The picture column of the file list (the design's 140, 68 in the window, at 1.5 times):
    // the list's edge, the row's margin, then the pictures of alpha.w3g and beta.w3g.
    const auto pictures = [&] { return inkRunsDown(desktop(), window, 219, 104, 12, 60); };
    EXPECT_TRUE(eventually([&] { return pictures().size() == 2; }))
        << "the two files' pictures do not stand apart";
    desktop().screenshot(QUILLFEN_WINE_PREFIX "/../main-window-144dpi.png");
    const int rowHeight = 20;  // 13 at 1.5 times
    for (const int height : pictures()) EXPECT_LT(height, rowHeight - 2);
}
