#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/Desktop.h"

namespace e2e {

inline const std::string mainWindowTitle = "^Quillfen - ";
inline const std::string messageBoxTitle = "^Quillfen$";
inline const std::string chooserTitle = "^Выбор директории$";

// A desktop with the program on it, used through clicks at the design's positions of its
// controls, as a person would.
class DesktopSession : public ::testing::Test {
protected:
    Desktop& desktop() { return desktop_; }
    Process& program() { return *program_; }

    // Starts the program and returns its main window's id.
    std::string startProgram(const std::vector<std::string>& argv,
                             const std::map<std::string, std::string>& env,
                             const std::filesystem::path& workingFolder);

    // Clicks at the design's positions of the main window's controls.
    void clickFile(const std::string& window, int row);
    void clickCopy(const std::string& window);
    void clickChoose(const std::string& window);
    // Opens (double-clicks) an entry of the main window's folder list.
    void openFolderEntry(const std::string& window, int row);
    // Opens (double-clicks) an entry of the chooser's folder list.
    void openChooserEntry(const std::string& chooser, int row);
    void clickChooserSelect(const std::string& chooser);

    // Waits for the message box, answers it with Enter and waits until it has gone.
    ::testing::AssertionResult answerMessageBox();
    // Opens the chooser from the main window and picks the folder of its folder list's entry
    // `row`, as a double-click and the select button do.
    ::testing::AssertionResult pickFolderInChooser(const std::string& window, int row);

private:
    // Clicks at a point of the chooser's client area. Where a window manager frames the window,
    // that is its X window; Wine draws a tool window's frame inside its X window, so the client
    // area starts where the measured frame ends: the frame is as wide on the left, right and
    // bottom, and the caption takes the rest at the top.
    void clickChooser(const std::string& chooser, int x, int y, int count = 1);

    Desktop desktop_;
    std::unique_ptr<Process> program_;
};

}  // namespace e2e
