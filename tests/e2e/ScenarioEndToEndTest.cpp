// What a player does, the same on both systems: each scenario runs on the Linux binary (in
// e2e_tests) and on quillfen.exe under Wine (in wine_e2e_tests), through the desktop as a
// person uses it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "tests/support/FakeHost.h"

#ifdef QUILLFEN_WINDOWS_EXE
#include "tests/e2e/WineSession.h"
using SessionOnThisSystem = e2e::WineSession;
#else
#include "tests/e2e/QuillfenSession.h"
using SessionOnThisSystem = e2e::QuillfenSession;
#endif

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;

namespace {

class Scenarios;

struct Scenario {
    const char* name;
    std::function<void(Scenarios&)> play;
};

class Scenarios : public SessionOnThisSystem, public testing::WithParamInterface<Scenario> {
public:
    using SessionOnThisSystem::answerMessageBox;
    using SessionOnThisSystem::clickCopy;
    using SessionOnThisSystem::clickFile;
    using SessionOnThisSystem::desktop;
    using SessionOnThisSystem::driveC;
    using SessionOnThisSystem::gameReplays;
    using SessionOnThisSystem::pickFolderInChooser;
    using SessionOnThisSystem::program;
    using SessionOnThisSystem::replays;
    using SessionOnThisSystem::settingsFile;
    using SessionOnThisSystem::settingsText;

    std::string start() { return startAndWaitForMainWindow(); }
    std::string startIn(const fs::path& folder) { return startAndWaitForMainWindow(folder); }

    // Closes the main window and waits for the program's end.
    void closeAndWait(const std::string& window) {
        desktop().close(window);
        ASSERT_EQ(program().waitForExit(patience), 0);
    }
    // Wine takes the keyboard's focus a moment after the window manager has given it the
    // window: keys typed at once, before the program could have been seen, would be lost.
    static void letTheFocusArrive() { std::this_thread::sleep_for(1s); }
    bool settingsSay(const std::string& line) {
        return settingsText().find(line + "\r\n") != std::string::npos;
    }
};

TEST_P(Scenarios, Play) { GetParam().play(*this); }

const Scenario scenarios[] = {
    {"CopiesTheSelectedReplayOnceAndRefusesTheSecond",
     [](Scenarios& s) {
         const std::string window = s.start();
         s.clickFile(window, 0);
         s.clickCopy(window);
         const fs::path copy = s.gameReplays() / "alpha.w3g";
         ASSERT_TRUE(eventually([&] { return fs::exists(copy); })) << "the replay was not copied";
         EXPECT_EQ(readFile(copy), "alpha replay");
         EXPECT_FALSE(s.desktop().waitForWindow(messageBoxTitle, 1s)) << "a copy is silent";

         s.clickCopy(window);
         ASSERT_TRUE(s.answerMessageBox()) << "a second copy of the file must be refused";
         EXPECT_EQ(readFile(copy), "alpha replay");
         EXPECT_TRUE(s.program().running());
         s.closeAndWait(window);
         EXPECT_TRUE(s.settingsSay("Edit1Text=C:\\Games\\Warcraft III\\replay\\"))
             << s.settingsText();
     }},
    {"AFolderPickedInTheChooserBecomesTheDestination",
     [](Scenarios& s) {
         fs::create_directories(s.replays() / "Picked");
         const std::string window = s.start();
         // The chooser opens at the browsing folder: C:\, Replays, then its subfolder Picked.
         ASSERT_TRUE(s.pickFolderInChooser(window, 2));
         s.clickFile(window, 1);
         s.clickCopy(window);
         EXPECT_TRUE(eventually([&] { return fs::exists(s.replays() / "Picked" / "beta.w3g"); }));
         s.closeAndWait(window);
         EXPECT_TRUE(s.settingsSay("Edit1Text=C:\\Replays\\Picked")) << s.settingsText();
     }},
    // Up and Enter open C:\, a typed letter finds Replays and Enter opens it, Tab goes on to
    // the file list, where a typed letter selects beta.w3g; Alt+F4 closes the window.
    {"TheKeyboardWorksAsInADialog",
     [](Scenarios& s) {
         const std::string window = s.startIn(s.driveC());
         // Typed with the pointer off the window: a replay row's tooltip coming up between the
         // keys under Wine made one run in four lose a key.
         s.desktop().movePointer(window, -50, -50);
         for (const char* key : {"Up", "Return", "r", "Return", "Tab", "b"})
             s.desktop().key(window, key);
         s.clickCopy(window);
         EXPECT_TRUE(eventually([&] { return fs::exists(s.gameReplays() / "beta.w3g"); }));
         s.desktop().key(window, "alt+F4");
         ASSERT_EQ(s.program().waitForExit(patience), 0);
         EXPECT_TRUE(s.settingsSay("DirectoryListBox1Directory=C:\\Replays")) << s.settingsText();
     }},
    // The whole task without the mouse, on a Latin layout: Tab goes from the folder list into
    // the file list, Down selects alpha.w3g and Enter copies it. Alt+D opens the chooser, where
    // Down and Enter open Picked and Escape closes it choosing nothing, so Down and Alt+R copy
    // beta.w3g into the game's folder still; then Alt+D twice takes Picked.
    {"TheWholeTaskByKeyboard",
     [](Scenarios& s) {
         fs::create_directories(s.replays() / "Picked");
         const std::string window = s.start();
         s.letTheFocusArrive();
         for (const char* key : {"Tab", "Down", "Return"}) s.desktop().key(window, key);
         ASSERT_TRUE(eventually([&] { return fs::exists(s.gameReplays() / "alpha.w3g"); }))
             << "Enter did not copy";

         s.desktop().key(window, "alt+d");
         std::optional<std::string> chooser = s.desktop().waitForWindow(chooserTitle);
         ASSERT_TRUE(chooser) << "Alt+D did not open the chooser";
         for (const char* key : {"Down", "Return", "Escape"}) s.desktop().key(*chooser, key);
         ASSERT_TRUE(s.desktop().waitUntilGone(chooserTitle)) << "Escape left the chooser open";
         for (const char* key : {"Down", "alt+r"}) s.desktop().key(window, key);
         ASSERT_TRUE(eventually([&] { return fs::exists(s.gameReplays() / "beta.w3g"); }))
             << "Alt+R did not copy into the unchanged destination";

         s.desktop().key(window, "alt+d");
         chooser = s.desktop().waitForWindow(chooserTitle);
         ASSERT_TRUE(chooser);
         s.desktop().key(*chooser, "alt+d");
         ASSERT_TRUE(s.desktop().waitUntilGone(chooserTitle)) << "Alt+D in the chooser";
         s.closeAndWait(window);
         EXPECT_TRUE(s.settingsSay("Edit1Text=C:\\Replays\\Picked")) << s.settingsText();
     }},
    // Resting the pointer on a replay shows its details under its name, line by line.
    {"RestingOnAReplayShowsItsDetailsInATooltip",
     [](Scenarios& s) {
         fs::copy_file(QUILLFEN_REPLAYS "/129_standard_129_obs.w3g", s.replays() / "0 game.w3g");
         const std::string window = s.start();
         s.clickFile(window, 1);
         const std::size_t before = s.desktop().shownWindowCount();
         s.desktop().movePointer(window, 171, 78);
         EXPECT_TRUE(eventually([&] { return s.desktop().shownWindowCount() > before; }, 5s))
             << "no tooltip showed";
         std::this_thread::sleep_for(300ms);
         // Beside the test run, to be looked at.
         s.desktop().screenshot(fs::current_path() / "replay-tooltip.png");
         fs::remove(s.replays() / "0 game.w3g");
     }},
    // The first close tells why nothing can be saved and keeps the window; the second ends the
    // program without saving, so that the player is never trapped in it.
    {"AnUnwritableSettingsFileKeepsTheWindowOpenOnlyAtTheFirstClose",
     [](Scenarios& s) {
         // A folder where the file should be: no write can replace it, not even root's.
         fs::create_directories(s.settingsFile());
         const std::string window = s.start();
         s.desktop().close(window);
         ASSERT_TRUE(s.answerMessageBox()) << "no error box";
         EXPECT_TRUE(s.program().running());
         EXPECT_TRUE(s.desktop().findWindow(mainWindowTitle));

         s.desktop().close(window);
         EXPECT_EQ(s.program().waitForExit(patience), 0);
         EXPECT_FALSE(s.desktop().findWindow(messageBoxTitle)) << "no second error box";
         EXPECT_TRUE(fs::is_directory(s.settingsFile())) << "nothing was saved";
     }},
};

INSTANTIATE_TEST_SUITE_P(OnThisSystem, Scenarios, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& scenario) {
                             return std::string(scenario.param.name);
                         });

}  // namespace
