// Modal windows never strand the program: each belongs to the main window (WM_TRANSIENT_FOR),
// so the window manager minimises and restores it with the main window, keeps it in front of
// it, and gives it the focus when the main window is clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

class ModalEndToEnd : public QuillfenSession {
protected:
    // The modal window is minimised; the player brings the program back as a taskbar or the
    // window list does, and clicks its main window: the modal window is there, in front and
    // focused, and has never left the main window looking alive but deaf to every click.
    void minimiseAndBringBack(const std::string& window, const std::string& modal) {
        ASSERT_EQ(desktop().transientFor(modal), window);

        desktop().minimise(modal);
        ASSERT_TRUE(eventually([&] { return !desktop().isShowing(modal); }));
        EXPECT_FALSE(desktop().isShowing(window))
            << "the main window goes with its modal window, not left on screen deaf to clicks";

        desktop().bringBack(window);
        ASSERT_TRUE(eventually([&] { return desktop().isShowing(modal); }))
            << "the modal window stayed minimised behind a main window that takes no input";
        ASSERT_TRUE(eventually([&] { return desktop().activeWindow() == modal; }))
            << "bringing the main window back gives the focus to its modal window";

        // Openbox drops a click that comes while it still animates the restore.
        std::this_thread::sleep_for(500ms);
        desktop().clickWithoutActivating(window, 20, 150);
        EXPECT_TRUE(eventually([&] { return isInFrontOf(modal, window); }));
        EXPECT_TRUE(eventually([&] { return desktop().activeWindow() == modal; }))
            << "a click on the main window leaves the focus with its modal window";
    }

    bool isInFrontOf(const std::string& front, const std::string& back) {
        const std::vector<std::string> stack = desktop().stackingOrder();
        const auto frontAt = std::find(stack.begin(), stack.end(), front);
        return frontAt != stack.end() && std::find(stack.begin(), frontAt, back) != frontAt;
    }
};

TEST_F(ModalEndToEnd, TheChooserComesBackWithTheMainWindowAndTakesInput) {
    const std::string window = startAndWaitForMainWindow();
    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser) << "the chooser did not open";
    minimiseAndBringBack(window, *chooser);

    clickChooserSelect(*chooser);
    EXPECT_TRUE(desktop().waitUntilGone(chooserTitle));
    EXPECT_TRUE(program().running());
}

// Belonging to the main window does not move them: both stay centred on the screen.
TEST_F(ModalEndToEnd, TheChooserAndTheMessageBoxAreCentredOnTheScreen) {
    fs::copy_file(replays() / "alpha.w3g", gameReplays() / "alpha.w3g");
    const std::string window = startAndWaitForMainWindow();
    const auto expectCentred = [&](const std::string& modal) {
        std::pair<int, int> centre;
        // The window manager frames a window a moment after it shows.
        EXPECT_TRUE(eventually(
            [&] {
                centre = desktop().frameCentre(modal);
                const auto [x, y] = desktop().screenCentre();
                return std::abs(centre.first - x) <= 1 && std::abs(centre.second - y) <= 1;
            },
            3s))
            << modal << " centred at " << centre.first << "," << centre.second;
    };
    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser);
    expectCentred(*chooser);
    desktop().close(*chooser);
    ASSERT_TRUE(desktop().waitUntilGone(chooserTitle));

    clickFile(window, 0);
    clickCopy(window);
    const auto box = desktop().waitForWindow(messageBoxTitle);
    ASSERT_TRUE(box);
    expectCentred(*box);
}

TEST_F(ModalEndToEnd, TheMessageBoxComesBackWithTheMainWindowAndTakesInput) {
    fs::copy_file(replays() / "alpha.w3g", gameReplays() / "alpha.w3g");
    const std::string window = startAndWaitForMainWindow();
    clickFile(window, 0);
    clickCopy(window);
    const auto box = desktop().waitForWindow(messageBoxTitle);
    ASSERT_TRUE(box) << "copying over an existing replay must be refused";
    minimiseAndBringBack(window, *box);

    desktop().key(*box, "Return");
    EXPECT_TRUE(desktop().waitUntilGone(messageBoxTitle));
    EXPECT_TRUE(program().running());
}

}  // namespace
