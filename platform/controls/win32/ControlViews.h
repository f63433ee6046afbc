#pragma once

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/win32/WindowView.h"

// The Win32 views of the plain controls, each a child window of its parent control's window.
namespace win32 {

// The extended style that draws a control's bevel: the sunken edge of a field for bkSoft.
DWORD bevelStyle(TBevelKind kind);

// A window of its own class in the panel's colour, with its border and bevel. Its controls sit
// in its client area, inside the border; Tab goes through them.
class PanelView final : public WindowView {
public:
    PanelView(TPanel& panel, HWND parent);

    void changed(ControlChange change) override;
    LRESULT received(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paintBevel();

    TPanel& panel_;
};

class LabelView final : public WindowView {
public:
    LabelView(TLabel& label, HWND parent);

    void changed(ControlChange change) override;
    std::optional<LRESULT> notified(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HFONT fittingFont(const std::wstring& caption) const;

    TLabel& label_;
};

// A one-line edit; a read-only one takes no typing, and its text can still be selected.
class EditView final : public WindowView {
public:
    EditView(TEdit& edit, HWND parent);

    void changed(ControlChange change) override;
    std::optional<LRESULT> notified(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TEdit& edit_;
    bool showingControl_ = false;
};

// A button of its own class that never takes the focus, as a speed button has no window in
// the VCL: drawn flat, raised while the mouse is over it, sunken while pressed, and clicked
// when the button is let go over it.
class SpeedButtonView final : public WindowView {
public:
    SpeedButtonView(TSpeedButton& button, HWND parent);

    void changed(ControlChange change) override;
    LRESULT received(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint();
    void pointerMoved(POINT at);
    void released(POINT at);
    void setLook(bool hot, bool sunken);
    bool inside(POINT at) const;

    TSpeedButton& button_;
    std::wstring tooltipText_;
    bool hot_ = false;
    bool pressed_ = false;
    bool sunken_ = false;
};

}  // namespace win32
