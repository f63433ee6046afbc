#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/win32/WindowView.h"

namespace win32 {

// The top-level window that shows a form, with the windows of all its controls, built once
// from the form's control tree.
class FormWindow final : public WindowView {
public:
    // `owner` is the window a tool window stays above, or null.
    FormWindow(TForm& form, HWND owner);
    ~FormWindow() override;

    // Shows the window: the first time where its Position puts it, later where it was left.
    void present();
    void hide();

    // The window that shows `control`, or null.
    HWND windowOf(const TControl& control) const;

    void changed(ControlChange change) override;
    LRESULT received(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void buildControls();
    void placeForFirstShow();
    void activated(WPARAM state);
    void resizeToClient();

    TForm& form_;
    std::vector<std::unique_ptr<WindowView>> views_;
    HWND lastFocus_ = nullptr;
    bool shownBefore_ = false;
};

// The window styles for a form's border style: the main window's caption with a close and a
// minimise box; a tool window's small caption with only a close box.
DWORD formStyle(const TForm& form);
DWORD formExtendedStyle(const TForm& form);

}  // namespace win32
