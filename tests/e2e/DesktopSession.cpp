/*
 * Starts the program and drives its windows with clicks at fixed points of the design and with
 * keys. A click helper adds up a panel's offset, the panel's border and a point inside the
 * control, and the list helpers also turn a row number into the middle of that row. Main-window
 * points go straight to the desktop, while chooser points pass through clickChooser, which adds
 * the measured frame. startProgram comes first, since the other steps need the window it brings
 * up.
 */
#include "tests/e2e/DesktopSession.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Panels draw a one-pixel border around their children.
constexpr int panelBorder = 1;
// The chooser's client area in the design.
constexpr int chooserWidth = 201, chooserHeight = 195;

}  // namespace

std::string DesktopSession::startProgram(const std::vector<std::string>& argv,
                                         const std::map<std::string, std::string>& env,
                                         const fs::path& workingFolder) {
    // A second start in one test replaces the earlier Process, which is destroyed only after the
    // new one is constructed.
    program_ = std::make_unique<Process>(argv, env, workingFolder);
    const auto window = desktop_.waitForWindow(mainWindowTitle, 60s);
    if (!window) throw std::runtime_error("the main window did not show");
    return *window;
}

// Rows count from zero at the top of the list: row 0 is clicked at y = 52 + 16 + 1 + 3 + 6 = 78
// and row 1 at 91.
void DesktopSession::clickFile(const std::string& window, int row) {
    const int itemHeight = 13;
    desktop_.click(window, 140 + panelBorder + 30,
                   52 + 16 + panelBorder + 3 + row * itemHeight + itemHeight / 2);
}

void DesktopSession::clickCopy(const std::string& window) {
    desktop_.click(window, 197 + panelBorder + 36, 52 + 106 + panelBorder + 11);
}

void DesktopSession::clickChoose(const std::string& window) {
    desktop_.click(window, 325 + panelBorder + 28, 16 + panelBorder + 10);
}

void DesktopSession::openFolderEntry(const std::string& window, int row) {
    const int itemHeight = 16;
    desktop_.click(window, 4 + panelBorder + 40,
                   52 + 16 + panelBorder + 3 + row * itemHeight + itemHeight / 2, 2);
}

void DesktopSession::openChooserEntry(const std::string& chooser, int row) {
    const int itemHeight = 16;
    clickChooser(chooser, 4 + panelBorder + 40,
                 20 + panelBorder + 3 + row * itemHeight + itemHeight / 2, 2);
}

void DesktopSession::clickChooserSelect(const std::string& chooser) {
    clickChooser(chooser, 4 + panelBorder + 94, 165 + panelBorder + 10);
}

::testing::AssertionResult DesktopSession::answerMessageBox() {
    const auto box = desktop_.waitForWindow(messageBoxTitle);
    if (!box) return ::testing::AssertionFailure() << "no message box";
    desktop_.key(*box, "Return");
    if (!desktop_.waitUntilGone(messageBoxTitle))
        return ::testing::AssertionFailure() << "the message box stayed open";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult DesktopSession::pickFolderInChooser(const std::string& window, int row) {
    clickChoose(window);
    const auto chooser = desktop_.waitForWindow(chooserTitle);
    if (!chooser) return ::testing::AssertionFailure() << "the chooser did not open";
    openChooserEntry(*chooser, row);
    clickChooserSelect(*chooser);
    if (!desktop_.waitUntilGone(chooserTitle))
        return ::testing::AssertionFailure() << "the chooser stayed open";
    return ::testing::AssertionSuccess();
}

void DesktopSession::clickChooser(const std::string& chooser, int x, int y, int count) {
    const Desktop::Size size = desktop_.windowSize(chooser);
    // A 207 by 220 window gives a frame of 3 and a caption of 22; an unframed 201 by 195 one gives
    // 0 for both, so the point is used as it is.
    const int frame = (size.width - chooserWidth) / 2;
    const int caption = size.height - chooserHeight - frame;
    desktop_.click(chooser, frame + x, caption + y, count);
}

}  // namespace e2e
