/*
 * Answers a screen reader's request for a window's client object with a COM object that wraps the
 * system's standard one. answerScreenReader loads the library functions, joins COM, creates the
 * standard object and hands over a ControlAccessible around it. From then on each call looks the
 * control up by its window: lists describe their rows from the model, a few other controls add a
 * name, role or action, and the rest goes to the standard object. Child ids count from 1 while
 * rows count from 0, and rowOf and the +1 in the answers convert between them. The wrapper owns
 * one reference to the standard object and gives it back when its own count reaches zero.
 */
#include "platform/controls/win32/Accessibility.h"

#include <oleacc.h>

#include <new>
#include <string>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/win32/WindowView.h"

namespace win32 {

namespace {

// What the answers need of the screen readers' libraries, which are loaded when a screen
// reader first asks: a program that nobody reads aloud starts without them, which under Wine
// took 5-10 ms less (wine_startup_bench). Each comes from the system's folder.
struct ScreenReaderFunctions {
    decltype(&CoInitializeEx) joinCom = nullptr;
    decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
    decltype(&LresultFromObject) handOver = nullptr;
    decltype(&SysAllocString) makeString = nullptr;

    // All four or nothing: the object calls these pointers without testing them again, so
    // answerScreenReader creates none unless this holds.
    bool complete() const {
        return joinCom != nullptr && createStandardObject != nullptr && handOver != nullptr &&
               makeString != nullptr;
    }
};

HMODULE systemLibrary(const wchar_t* name) {
    // The first call returns the size needed with the terminating null, the second the length
    // without it, so the resize cuts the null off before the file name is appended.
    std::wstring path(GetSystemDirectoryW(nullptr, 0), L'\0');
    path.resize(GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size())));
    // The full path keeps the loader from searching other folders for the name. The library is not
    // freed, as the function pointers taken from it are kept until the program ends.
    return LoadLibraryW((path + L"\\" + name).c_str());
}

template <typename Function>
void find(Function& function, HMODULE library, const char* name) {
    // A missing library or function leaves the pointer null, which complete() then reports.
    if (library != nullptr)
        function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const ScreenReaderFunctions& screenReaderFunctions() {
    // Filled once, at the first request. A failed load is remembered as well, so later requests do
    // not try the libraries again.
    static const ScreenReaderFunctions functions = [] {
        ScreenReaderFunctions found;
        find(found.joinCom, systemLibrary(L"ole32.dll"), "CoInitializeEx");
        const HMODULE accessibility = systemLibrary(L"oleacc.dll");
        find(found.createStandardObject, accessibility, "CreateStdAccessibleObject");
        find(found.handOver, accessibility, "LresultFromObject");
        find(found.makeString, systemLibrary(L"oleaut32.dll"), "SysAllocString");
        return found;
    }();
    return functions;
}

// Needs makeString to be loaded, which holds inside ControlAccessible because answerScreenReader
// checks complete() before it creates one. The string belongs to whoever receives it; null means
// that there was no memory for it.
BSTR bstrOf(const std::string& text) {
    return screenReaderFunctions().makeString(sys::toWide(text).c_str());
}

// A variant that names the window's own object or one of its children (1 for the first).
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The window's own object from the system, with what our controls add. It looks its control up
// by the window each time, as a screen reader may keep it after the window has gone.
class ControlAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `standard` without adding one; the destructor releases
    // it.
    ControlAccessible(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        // The object has two COM bases, each with its own table of functions, so the cast must
        // match the interface asked for. IUnknown gives the IAccessible pointer each time, as COM
        // compares that pointer to tell whether two interfaces belong to one object.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible)
            *object = static_cast<IAccessible*>(this);
        else if (id == IID_IOleWindow)
            *object = static_cast<IOleWindow*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        // The pointer handed out carries a reference of its own, which the caller releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because `references_` is gone once the object has deleted
        // itself.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* error,
                                     UINT* badArgument) override {
        return standard_->Invoke(member, id, locale, flags, parameters, result, error, badArgument);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return answer(
            [&](const TListControl& list) {
                *count = list.RowCount();
                return S_OK;
            },
            [&] { return standard_->get_accChildCount(count); });
    }

    // A row is a simple element, answered for by its list.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return answer(
            [&](const TListControl& list) {
                *object = nullptr;
                // S_FALSE with a null object tells the caller that the child exists but has no
                // object of its own, so it must ask the list with the child's id.
                return rowOf(list, child) >= 0 ? S_FALSE : E_INVALIDARG;
            },
            [&] { return standard_->get_accChild(child, object); });
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (isSelf(child)) {
            const TControl* control = controlOf();
            if (control == nullptr) return RPC_E_DISCONNECTED;
            // The control's accessible name goes before the one the system finds for the window;
            // an empty one leaves the system's in place.
            if (!control->AccessibleName().empty()) return text(*name, control->AccessibleName());
            return standard_->get_accName(child, name);
        }
        return answer(
            [&](const TListControl& list) {
                const int row = rowOf(list, child);
                return row < 0 ? E_INVALIDARG : text(*name, list.Row(row).text);
            },
            [&] { return standard_->get_accName(child, name); });
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return forRowsOrSelf(child, [&] { return standard_->get_accValue(child, value); });
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (isSelf(child)) return standard_->get_accDescription(child, description);
        return answer(
            [&](const TListControl& list) {
                const int row = rowOf(list, child);
                if (row < 0) return E_INVALIDARG;
                const std::string said = list.RowDescription(row);
                // An existing row without a description is no error: it gives a null string and
                // S_FALSE, while an id outside the list gives E_INVALIDARG.
                if (!said.empty()) return text(*description, said);
                *description = nullptr;
                return S_FALSE;
            },
            [&] { return standard_->get_accDescription(child, description); });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        const TControl* control = controlOf();
        if (control == nullptr) return RPC_E_DISCONNECTED;
        // Children are settled first, so the type checks further down concern only the window's
        // own object.
        if (!isSelf(child)) {
            return answer(
                [&](const TListControl& list) {
                    return rowOf(list, child) < 0 ? E_INVALIDARG
                                                  : number(*role, ROLE_SYSTEM_LISTITEM);
                },
                [&] { return standard_->get_accRole(child, role); });
        }
        // Windows' own objects know a list box and a combo box; Wine's take them for a window.
        if (dynamic_cast<const TListControl*>(control)) return number(*role, ROLE_SYSTEM_LIST);
        if (dynamic_cast<const TDriveComboBox*>(control))
            return number(*role, ROLE_SYSTEM_COMBOBOX);
        if (dynamic_cast<const TPanel*>(control)) return number(*role, ROLE_SYSTEM_GROUPING);
        if (dynamic_cast<const TSpeedButton*>(control))
            return number(*role, ROLE_SYSTEM_PUSHBUTTON);
        return standard_->get_accRole(child, role);
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (isSelf(child)) return standard_->get_accState(child, state);
        return answer(
            [&](const TListControl& list) {
                const int row = rowOf(list, child);
                if (row < 0) return E_INVALIDARG;
                LONG flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
                // Being selected and being focused are separate: the selected row counts as
                // focused only while this window has the keyboard focus, which agrees with
                // get_accFocus.
                if (row == list.SelectedRow()) {
                    flags |= STATE_SYSTEM_SELECTED;
                    if (GetFocus() == window_) flags |= STATE_SYSTEM_FOCUSED;
                }
                return number(*state, flags);
            },
            [&] { return standard_->get_accState(child, state); });
    }

    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return forRowsOrSelf(child, [&] { return standard_->get_accHelp(child, help); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return forRowsOrSelf(child,
                             [&] { return standard_->get_accHelpTopic(file, child, topic); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return forRowsOrSelf(child,
                             [&] { return standard_->get_accKeyboardShortcut(child, shortcut); });
    }

    // The selected row is the list's focus while the list has the keyboard's.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override {
        return answer(
            [&](const TListControl& list) {
                if (GetFocus() != window_) return nothing(*focused);
                // Row 2 is reported as child 3. A selected row of -1 gives 0, which is
                // CHILDID_SELF, so the focus is then on the list itself.
                return number(*focused, list.SelectedRow() + 1);
            },
            [&] { return standard_->get_accFocus(focused); });
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override {
        return answer(
            [&](const TListControl& list) {
                // Without this test a missing selection would come out as child 0, the list
                // itself, instead of as no selection.
                if (list.SelectedRow() < 0) return nothing(*selected);
                return number(*selected, list.SelectedRow() + 1);
            },
            [&] { return standard_->get_accSelection(selected); });
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        // The cast gives null for a window that has gone as well as for another kind of control,
        // and both then take the ordinary path below.
        if (isSelf(child) && dynamic_cast<const TSpeedButton*>(controlOf()))
            return text(*action, "Нажать");
        return forRowsOrSelf(child, [&] { return standard_->get_accDefaultAction(child, action); });
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return forRowsOrSelf(child, [&] { return standard_->accSelect(flags, child); });
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        if (isSelf(child)) return standard_->accLocation(left, top, width, height, child);
        return answer(
            [&](const TListControl& list) {
                const int row = rowOf(list, child);
                RECT area{};
                // The row is tested first, so that -1 is never sent to the list box as an index.
                if (row < 0 || SendMessageW(window_, LB_GETITEMRECT, row,
                                            reinterpret_cast<LPARAM>(&area)) == LB_ERR)
                    return E_INVALIDARG;
                // The list box answers in client coordinates and the caller expects screen ones.
                // The rectangle is converted as two points: with the client area at (100, 300), a
                // row from (0, 32) to (200, 48) gives left 100, top 332, width 200 and height 16.
                MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
                *left = area.left;
                *top = area.top;
                *width = area.right - area.left;
                *height = area.bottom - area.top;
                return S_OK;
            },
            [&] { return standard_->accLocation(left, top, width, height, child); });
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return forRowsOrSelf(start, [&] { return standard_->accNavigate(direction, start, end); });
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
        return answer(
            [&](const TListControl& list) {
                POINT at{x, y};
                RECT client;
                ScreenToClient(window_, &at);
                GetClientRect(window_, &client);
                // A point outside the client area, such as on the border or the scroll bar, is no
                // row's, so the system's object answers for it.
                if (!PtInRect(&client, at)) return standard_->accHitTest(x, y, found);
                const auto hit = static_cast<DWORD>(
                    SendMessageW(window_, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y)));
                // The low word holds the nearest row and the high word is zero when the point
                // counts as inside. A result of 4 with a zero high word becomes child 5.
                const int row = HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1;
                // The comparison with RowCount also covers an index that names no row, as in an
                // empty list; the point then belongs to the list itself.
                return number(*found, row >= 0 && row < list.RowCount() ? row + 1 : CHILDID_SELF);
            },
            [&] { return standard_->accHitTest(x, y, found); });
    }

    // A speed button's click may open a modal window, whose loop must not run inside the
    // screen reader's call: the button is clicked once the call has returned.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        // S_OK means only that the click was queued, not that its handler has run.
        if (isSelf(child) && dynamic_cast<const TSpeedButton*>(controlOf()))
            return PostMessageW(window_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
        return forRowsOrSelf(child, [&] { return standard_->accDoDefaultAction(child); });
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object can end only through Release and cannot be put on the stack or
    // deleted by a holder.
    ~ControlAccessible() { standard_->Release(); }

    // Null once the window is gone or has no view. The pointer is good for the current call only
    // and must not be stored, since the object can outlive the control.
    const TControl* controlOf() const {
        const WindowView* view = IsWindow(window_) ? WindowView::of(window_) : nullptr;
        return view != nullptr ? &view->control() : nullptr;
    }

    static int rowOf(const TListControl& list, const VARIANT& child) {
        // With three rows the ids 1 to 3 give rows 0 to 2; 0 (the list itself), 4 and a variant of
        // another type give -1. The range is checked against the present RowCount, so an id kept
        // from a longer list is refused.
        if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > list.RowCount()) return -1;
        return static_cast<int>(child.lVal) - 1;
    }

    static HRESULT text(BSTR& out, const std::string& said) {
        // The caller of the accessor owns the string and frees it.
        out = bstrOf(said);
        return out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    static HRESULT nothing(VARIANT& out) {
        // An empty variant with S_FALSE is a successful answer that there is nothing to name,
        // unlike the error codes used for a bad child id.
        out.vt = VT_EMPTY;
        return S_FALSE;
    }

    static HRESULT number(VARIANT& out, LONG value) {
        out.vt = VT_I4;
        out.lVal = value;
        return S_OK;
    }

    // A list answers with `forList`; any other control with the system's `otherwise`. Nothing
    // the control does may unwind into the screen reader's call.
    template <typename ForList, typename Otherwise>
    HRESULT answer(ForList forList, Otherwise otherwise) const {
        // The lookup, the list's answer and the system's answer all run inside the try, so an
        // exception from any of them becomes E_FAIL.
        try {
            const TControl* control = controlOf();
            // A screen reader may still hold the object after its window has closed; it is told so
            // before either answer runs.
            if (control == nullptr) return RPC_E_DISCONNECTED;
            if (const auto* list = dynamic_cast<const TListControl*>(control))
                return forList(*list);
            return otherwise();
        } catch (...) {
            return E_FAIL;
        }
    }

    // What the system answers for the window itself; a list's rows have nothing more to say.
    template <typename Otherwise>
    HRESULT forRowsOrSelf(const VARIANT& child, Otherwise otherwise) const {
        // The window's own object is answered for without looking the control up. A child of a
        // control that is no list also reaches `otherwise`, but through answer and its checks.
        if (isSelf(child)) return otherwise();
        return answer([](const TListControl&) { return DISP_E_MEMBERNOTFOUND; }, otherwise);
    }

    HWND window_;
    IAccessible* standard_;
    // Starts at one for the creator, answerScreenReader, which releases it after the handover.
    ULONG references_ = 1;
};

}  // namespace

std::optional<LRESULT> answerScreenReader(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An empty result leaves the message to the caller. The object id is negative and fills 32
    // bits, so lParam is cut to a LONG first: on 64-bit Windows the comparison then holds whether
    // the upper half came filled with ones or zeros.
    if (message != WM_GETOBJECT || static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
    const ScreenReaderFunctions& functions = screenReaderFunctions();
    if (!functions.complete()) return std::nullopt;
    // The object is handed over through COM, which the window's thread joins the first time
    // (a thread that joined otherwise already is in).
    static const HRESULT joined = functions.joinCom(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* standard = nullptr;
    // RPC_E_CHANGED_MODE means that the thread is already in COM under another threading model,
    // which is good enough here. Any other failure stops before the standard object is asked for.
    if ((FAILED(joined) && joined != RPC_E_CHANGED_MODE) ||
        FAILED(functions.createStandardObject(window, OBJID_CLIENT, IID_IAccessible,
                                              reinterpret_cast<void**>(&standard))))
        return std::nullopt;
    auto* object = new (std::nothrow) ControlAccessible(window, standard);
    // Until the wrapper exists nobody else owns the standard object, so it has to be released
    // here; afterwards the wrapper's destructor does it.
    if (object == nullptr) {
        standard->Release();
        return std::nullopt;
    }
    const LRESULT handed =
        functions.handOver(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    // The handover takes the references it needs, so the creator's goes now. If the handover
    // failed, this was the last one, and the wrapper and the standard object go with it.
    object->Release();
    // A negative value is an error code and not an answer for the screen reader, so it is not
    // passed on as one.
    return handed >= 0 ? std::optional<LRESULT>(handed) : std::nullopt;
}

}  // namespace win32
