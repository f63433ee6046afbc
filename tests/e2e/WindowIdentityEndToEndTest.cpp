// What the desktop sees of the program's windows: the application icon in every size a
// taskbar or a window switcher asks for, and the class its desktop entry names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/QuillfenSession.h"

using namespace e2e;

namespace {

class WindowIdentityEndToEnd : public QuillfenSession {
protected:
    // The icon reaches the windows a moment after they show.
    void expectApplicationIcon(const std::string& window) {
        std::vector<std::string> missing;
        eventually([&] {
            missing = missingSizes(desktop().property(window, "_NET_WM_ICON"));
            return missing.empty();
        });
        for (const std::string& size : missing)
            ADD_FAILURE() << "no " << size << " icon on window " << window;
    }

private:
    static std::vector<std::string> missingSizes(const std::string& icon) {
        std::vector<std::string> missing;
        for (const char* size : {"16 x 16", "22 x 22", "24 x 24", "32 x 32", "48 x 48", "64 x 64",
                                 "128 x 128", "256 x 256"}) {
            if (icon.find(std::string("Icon (") + size + ")") == std::string::npos)
                missing.push_back(size);
        }
        return missing;
    }
};

TEST_F(WindowIdentityEndToEnd, BothWindowsShowTheApplicationIconAndTheDesktopEntrysClass) {
    const std::string window = startAndWaitForMainWindow();
    expectApplicationIcon(window);
    // StartupWMClass in the desktop entry.
    EXPECT_NE(desktop().property(window, "WM_CLASS").find("\"quillfen\", \"quillfen\""),
              std::string::npos);

    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser);
    expectApplicationIcon(*chooser);
}

}  // namespace
