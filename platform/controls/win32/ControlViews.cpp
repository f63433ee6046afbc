/*
 * Binds panels, labels, edits and speed buttons to Win32 windows and keeps the two in step. A
 * constructor creates the window from its control's current state; after that changed() pushes the
 * control's state into the window again, whatever kind of change it is told of. Messages come back
 * the other way: received() handles those sent to the panel's and the speed button's own windows,
 * while notified() answers what the system's label and edit windows ask of their parent. User
 * input reaches the control through guardEvent, as an edit's new text or a button's click.
 */
#include "platform/controls/win32/ControlViews.h"

#include "platform/controls/win32/Fonts.h"

namespace win32 {

namespace {

// The window keeps the font handle without owning it, so the font must outlive its use there.
void setFont(HWND window, HFONT font, BOOL redraw) {
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// The buffer has room for the terminator, which the returned count leaves out: "abc" takes 4
// characters and is cut to 3, and an empty text takes 1 and is cut to 0.
std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Replaces just the bits in mask: with edgeStyles as mask and a style of 0, a panel loses its edge
// but keeps WS_EX_CONTROLPARENT.
void setExtendedStyle(HWND window, DWORD style, DWORD mask) {
    const auto current = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const DWORD wanted = (current & ~mask) | style;
    if (wanted == current) return;
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
    // Windows caches the frame, so a new edge takes effect only with SWP_FRAMECHANGED; the other
    // flags leave place, size, order and activation alone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Both edges are cleared together, so that a change from one to the other never leaves the two
// combined.
constexpr DWORD edgeStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

// A single border is a one-pixel sunken line, as on the other toolkit.
DWORD panelEdge(const TPanel& panel) {
    return panel.BorderStyle() == TBorderStyle::bsSingle ? WS_EX_STATICEDGE : 0;
}

}  // namespace

DWORD bevelStyle(TBevelKind kind) {
    switch (kind) {
        case TBevelKind::bkNone:
            return 0;
        case TBevelKind::bkSoft:
            return WS_EX_CLIENTEDGE;
        case TBevelKind::bkTile:
        case TBevelKind::bkFlat:
            break;
    }
    return WS_EX_STATICEDGE;
}

// ---- PanelView ----

// Each view's window is made with its control's styles, text and font, so that nothing changes
// it again while the window is built: under Wine every change of a made window took about a
// millisecond of the start-up (wine_startup_bench).
PanelView::PanelView(TPanel& panel, HWND parent) : WindowView(panel), panel_(panel) {
    // WS_EX_CONTROLPARENT lets Tab go down into the panel's children, and WS_CLIPCHILDREN keeps
    // the panel's background from being painted over them.
    create(panelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT | panelEdge(panel), parent);
}

void PanelView::changed(ControlChange /*change*/) {
    setExtendedStyle(handle(), panelEdge(panel_), edgeStyles);
    placeAtBounds();
    InvalidateRect(handle(), nullptr, TRUE);
}

LRESULT PanelView::received(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return eraseInColor(handle(), wParam, panel_.Color());
        case WM_PAINT:
            paintBevel();
            return 0;
        default:
            if (const auto answer = passToChild(handle(), message, wParam, lParam)) return *answer;
            return WindowView::received(message, wParam, lParam);
    }
}

// The outer bevel lies in the client area, under the controls; bvSpace only keeps its room.
void PanelView::paintBevel() {
    // BeginPaint and EndPaint run even when there is no bevel to draw: they validate the window,
    // and without them WM_PAINT would keep coming.
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(handle(), &paint);
    const TBevelCut bevel = panel_.BevelOuter();
    if (bevel == TBevelCut::bvRaised || bevel == TBevelCut::bvLowered) {
        RECT client;
        GetClientRect(handle(), &client);
        DrawEdge(context, &client, bevel == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
                 BF_RECT);
    }
    EndPaint(handle(), &paint);
}

// ---- LabelView ----

LabelView::LabelView(TLabel& label, HWND parent) : WindowView(label), label_(label) {
    // One converted caption serves both the window's text and the fitting of the font. SS_NOPREFIX
    // shows an ampersand as it is.
    const std::wstring caption = sys::toWide(label_.Caption());
    create(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, parent, caption);
    setFont(handle(), fittingFont(caption), FALSE);
}

void LabelView::changed(ControlChange /*change*/) {
    const std::wstring caption = sys::toWide(label_.Caption());
    SetWindowTextW(handle(), caption.c_str());
    setFont(handle(), fittingFont(caption), TRUE);
    placeAtBounds();
}

// The result depends on the caption, the font and the label's size, so changed() fits it anew each
// time.
HFONT LabelView::fittingFont(const std::wstring& caption) const {
    return fittingFontFor(label_.Font(), caption, label_.Width(), label_.Height());
}

std::optional<LRESULT> LabelView::notified(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message != WM_CTLCOLORSTATIC) return std::nullopt;
    return colorAnswer(reinterpret_cast<HDC>(wParam));
}

// ---- EditView ----

EditView::EditView(TEdit& edit, HWND parent) : WindowView(edit), edit_(edit) {
    // An edit sends EN_CHANGE while its text is being set, before the call returns. The flag makes
    // notified() ignore it, so that the control's own text is not written back as if the user had
    // typed it.
    showingControl_ = true;
    create(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP | (edit_.ReadOnly() ? ES_READONLY : 0),
           bevelStyle(edit_.BevelKind()), parent, sys::toWide(edit_.Text()));
    setFont(handle(), fontFor(edit_.Font()), FALSE);
    showingControl_ = false;
}

void EditView::changed(ControlChange /*change*/) {
    showingControl_ = true;
    setExtendedStyle(handle(), bevelStyle(edit_.BevelKind()), edgeStyles);
    // An existing edit takes its read-only state by this message; changing ES_READONLY in its
    // style would have no effect.
    SendMessageW(handle(), EM_SETREADONLY, edit_.ReadOnly(), 0);
    setFont(handle(), fontFor(edit_.Font()), TRUE);
    const std::wstring text = sys::toWide(edit_.Text());
    // Setting the same text again would move the caret under the user's hands.
    if (text != windowText(handle())) SetWindowTextW(handle(), text.c_str());
    placeAtBounds();
    showingControl_ = false;
}

// A read-only edit asks for its colours as a static control does.
std::optional<LRESULT> EditView::notified(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return colorAnswer(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            // Typing arrives here with the flag down and goes to the control. If SetText leads
            // back to changed(), the texts are already equal and the caret stays put.
            if (HIWORD(wParam) == EN_CHANGE && !showingControl_ && !edit_.ReadOnly())
                guardEvent([this] { edit_.SetText(sys::toUtf8(windowText(handle()))); });
            return 0;
        default:
            return std::nullopt;
    }
}

// ---- SpeedButtonView ----

SpeedButtonView::SpeedButtonView(TSpeedButton& button, HWND parent)
    : WindowView(button), button_(button) {
    create(speedButtonClass, 0, 0, parent, sys::toWide(button_.Caption()));
}

void SpeedButtonView::changed(ControlChange /*change*/) {
    SetWindowTextW(handle(), sys::toWide(button_.Caption()).c_str());
    placeAtBounds();
    InvalidateRect(handle(), nullptr, TRUE);
}

LRESULT SpeedButtonView::received(UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful for the mouse messages alone. The coordinates are signed: during a capture the
    // pointer may be left of the window, at -1 and not 65535.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            // paint() fills the whole client area, so erasing first would only add flicker.
            return 1;
        case WM_MOUSEMOVE:
            // The tooltip names the button's keys.
            tooltipOnPointerMove(wParam, lParam);
            pointerMoved(at);
            return 0;
        case WM_MOUSELEAVE:
            setLook(false, sunken_);
            return 0;
        case WM_LBUTTONDOWN:
            // The click is the button's alone until it is let go; the focus stays where it is.
            pressed_ = true;
            // With the capture the button-up arrives here even when the mouse is let go outside
            // the window.
            SetCapture(handle());
            setLook(true, true);
            return 0;
        case WM_LBUTTONUP:
            released(at);
            return 0;
        case WM_CAPTURECHANGED:
            // A capture lost to another window cancels the press, so a later button-up clicks
            // nothing.
            pressed_ = false;
            setLook(hot_, false);
            return 0;
        case WM_NOTIFY:
            if (reinterpret_cast<const NMHDR*>(lParam)->code != TTN_GETDISPINFOW) return 0;
            // The tooltip reads the text through this pointer after the handler returns, so the
            // string is a member and not a local.
            tooltipText_ = sys::toWide(button_.Hint());
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = tooltipText_.data();
            return 0;
        case BM_CLICK:  // a screen reader's press
            guardEvent([this] { button_.Click(); });
            return 0;
        default:
            return WindowView::received(message, wParam, lParam);
    }
}

// The right and bottom edges are outside: in a window 20 pixels wide, x runs from 0 to 19.
bool SpeedButtonView::inside(POINT at) const {
    RECT client;
    GetClientRect(handle(), &client);
    return PtInRect(&client, at) != FALSE;
}

// A leave request is used up by one WM_MOUSELEAVE, so it is made again whenever the button is not
// hot. A pressed button dragged off its area rises, and sinks again when the pointer returns.
void SpeedButtonView::pointerMoved(POINT at) {
    if (!hot_) {
        TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle(), 0};
        TrackMouseEvent(&leave);
    }
    const bool over = inside(at);
    setLook(over, pressed_ && over);
}

// The capture goes first: the click may open a modal window.
void SpeedButtonView::released(POINT at) {
    if (!pressed_) return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; over is computed
    // afterwards and sets the final look.
    pressed_ = false;
    ReleaseCapture();
    const bool over = inside(at);
    setLook(over, false);
    if (over) guardEvent([this] { button_.Click(); });
}

// Mouse moves come in streams, so the window is redrawn only when the look really differs.
void SpeedButtonView::setLook(bool hot, bool sunken) {
    if (hot == hot_ && sunken == sunken_) return;
    hot_ = hot;
    sunken_ = sunken;
    InvalidateRect(handle(), nullptr, TRUE);
}

void SpeedButtonView::paint() {
    PAINTSTRUCT paintInfo;
    const HDC context = BeginPaint(handle(), &paintInfo);
    RECT area;
    GetClientRect(handle(), &area);
    FillRect(context, &area, systemBrush(button_.Color()));
    // Sunken wins over raised; a flat button that is neither pressed nor hot gets no edge.
    if (sunken_)
        DrawEdge(context, &area, BDR_SUNKENOUTER, BF_RECT);
    else if (hot_ || !button_.Flat())
        DrawEdge(context, &area, BDR_RAISEDINNER, BF_RECT);
    // Moves the caption one pixel right and down with the press, after the edge is drawn in its
    // unmoved place.
    if (sunken_) OffsetRect(&area, 1, 1);
    const HGDIOBJ previous = SelectObject(context, fontFor(button_.Font()));
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
    // The markup underlines the access key while Alt is held.
    const std::wstring caption = sys::toWide(button_.CaptionMarkup());
    DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font must not stay selected in the device context when it is given back.
    SelectObject(context, previous);
    EndPaint(handle(), &paintInfo);
}

}  // namespace win32
