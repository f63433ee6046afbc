// A second floor of quillfen.exe's start-up: a plain Win32 program whose window has what the
// main window has, in the same places and with the same visual styles: four bordered panels,
// six labels, two read-only edits, two flat buttons, the folder and file lists with their
// pictures, filled from the folder it starts in, and a drive selector. It keeps none of the
// program's own work (settings, registry, accessible names, tooltips, drops), so its start-up
// is what any program with these controls pays before it does anything of its own.
#include <windows.h>

#include <string>

namespace {

// Both classes share windowProcedure, because a control sends its draw and colour messages to its
// parent, which here is a panel and not the form.
constexpr wchar_t formClass[] = L"SameControlsForm";
constexpr wchar_t panelClass[] = L"SameControlsPanel";

// main sets these before buildWindow: child reads labelFont as its default argument at each call,
// and drawRow needs the pictures at the first paint.
HFONT labelFont = nullptr;
HFONT titleFont = nullptr;
HICON folderPicture = nullptr;
HICON filePicture = nullptr;

// The shell's pictures of a folder and of a document, as quillfen.exe takes them.
HICON shellPicture(int resource) {
    return static_cast<HICON>(LoadImageW(LoadLibraryW(L"shell32.dll"), MAKEINTRESOURCEW(resource),
                                         IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), 0));
}

// A list's or the drive selector's row: its picture, then its text.
void drawRow(const DRAWITEMSTRUCT& item) {
    // An item of -1 means there is no row, as in an empty list.
    if (item.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Id 2 is the file list; the folder list (1) and the drive selector (3) both take the folder
    // picture.
    const bool files = item.CtlID == 2;
    const int side = files ? 12 : 16;
    DrawIconEx(item.hDC, item.rcItem.left + 2,
               item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - side) / 2,
               files ? filePicture : folderPicture, side, side, 0, nullptr, DI_NORMAL);
    const bool combo = item.CtlType == ODT_COMBOBOX;
    // The length leaves out the closing null that the text message also writes, hence the + 1:
    // "a.w3g" needs 6 characters.
    std::wstring text(
        SendMessageW(item.hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item.itemID, 0) + 1,
        L'\0');
    SendMessageW(item.hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, item.itemID,
                 reinterpret_cast<LPARAM>(text.data()));
    RECT textArea = item.rcItem;
    // Leaves 2 pixels on each side of the picture: for a file, 2 + 12 + 2 = 16.
    textArea.left += side + 4;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // DT_NOPREFIX draws an "&" in a file name as it is, not as an underline.
    DrawTextW(item.hDC, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM:
            drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        // Read-only edits send this message as well as labels, so both get the button face colour.
        // The brush belongs to the system and must not be deleted.
        case WM_CTLCOLORSTATIC:
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DESTROY:
            // Panels come through here too when the form is destroyed; only the form has no
            // parent, so only it ends the message loop.
            if (GetParent(window) == nullptr) PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerClass(const wchar_t* name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

struct Bounds {
    int left, top, width, height;
};

HWND child(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD extendedStyle,
           HWND parent, Bounds bounds, int id = 0, HFONT font = labelFont) {
    // For a child window the menu argument carries the control's id, which drawRow later reads as
    // CtlID.
    const HWND window = CreateWindowExW(
        extendedStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
        bounds.width, bounds.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

// WS_EX_CONTROLPARENT lets Tab go into the panel's controls; without it the dialog keys would not
// reach them.
HWND panel(HWND form, Bounds bounds) {
    return child(panelClass, L"", WS_CLIPCHILDREN, WS_EX_STATICEDGE | WS_EX_CONTROLPARENT, form,
                 bounds);
}

HWND list(HWND parent, Bounds bounds, int id, int rowHeight) {
    // LBS_HASSTRINGS makes the list keep the text of its owner-drawn rows, which drawRow asks for.
    // LBS_NOINTEGRALHEIGHT keeps the given height, where the list would otherwise shrink to whole
    // rows.
    const HWND window = child(L"LISTBOX", L"",
                              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY |
                                  LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                              WS_EX_CLIENTEDGE, parent, bounds, id);
    SendMessageW(window, LB_SETITEMHEIGHT, 0, rowHeight);
    return window;
}

// The folder's subfolders into the folder list, its replays into the file list.
void fillLists(HWND folders, HWND files) {
    // Called with no buffer, this returns the size with the closing null: 11 for "C:\Replays". The
    // second call fills the string, and c_str() is then read up to that null.
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // Subfolders go in without "." and "..". A file needs something before ".w3g", so a file
        // named just ".w3g" is left out, and the ending is matched in lower case only.
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::wstring name = found.cFileName;
        if (isFolder && name != L"." && name != L"..")
            SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        else if (!isFolder && name.size() > 4 && name.ends_with(L".w3g"))
            SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void fillDrives(HWND drives) {
    wchar_t roots[128] = L"";
    // The roots come one after another, each closed by a null, with an empty string at the end.
    // All 26 letters take 26 * 4 + 1 = 105 characters, so the buffer holds them.
    GetLogicalDriveStringsW(127, roots);
    // Steps over a root and its null: "C:\" is 3 + 1 = 4 characters on.
    for (const wchar_t* root = roots; *root != L'\0'; root += lstrlenW(root) + 1)
        SendMessageW(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root));
    SendMessageW(drives, CB_SETCURSEL, 0, 0);
}

// The main window's layout, in the main window's design pixels.
HWND buildWindow() {
    // This is the client area; AdjustWindowRectEx grows it by the caption and borders. Its left
    // and top turn negative, so the window's size is taken from the differences.
    RECT frame{0, 0, 392, 189};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const HWND form =
        CreateWindowExW(WS_EX_CONTROLPARENT, formClass, L"Same controls", style, CW_USEDEFAULT,
                        CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);

    // Controls are made in Tab order, so this panel comes before the destination panel above it,
    // and the folder list is the first Tab stop. The buttons have no WS_TABSTOP and are passed
    // over.
    const HWND lists = panel(form, {0, 52, 277, 137});
    const HWND folders = list(lists, {4, 16, 133, 85}, 1, 16);
    const HWND files = list(lists, {140, 16, 129, 85}, 2, 13);
    // The height of 200 includes the dropped-down list; the closed selector is only as high as its
    // own field.
    const HWND drives =
        child(L"COMBOBOX", L"",
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE, lists, {4, 107, 189, 200}, 3);
    child(L"BUTTON", L"Копировать", BS_FLAT, 0, lists, {197, 106, 72, 22});
    child(L"STATIC", L"Файлы которые копировать:", SS_LEFT | SS_NOPREFIX, 0, lists,
          {40, 1, 169, 13});

    const HWND destination = panel(form, {0, 0, 392, 49});
    child(L"EDIT", L"C:\\Games\\Warcraft III\\replay\\", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP,
          WS_EX_CLIENTEDGE, destination, {8, 16, 310, 21});
    child(L"BUTTON", L"Выбрать", BS_FLAT, 0, destination, {325, 16, 57, 21});
    child(L"STATIC", L"Адрес к папке \"WarCraft III\\Replay\\\":", SS_LEFT | SS_NOPREFIX, 0,
          destination, {8, 2, 225, 13});

    const HWND about = panel(form, {280, 52, 111, 105});
    // The id of 0 is spelled out only to reach the font argument after it.
    child(L"STATIC", L"Quillfen", SS_LEFT | SS_NOPREFIX, 0, about, {4, 16, 97, 18}, 0, titleFont);
    child(L"STATIC", L"Сайт наших", SS_LEFT | SS_NOPREFIX, 0, about, {16, 44, 69, 13});
    child(L"STATIC", L"программ:", SS_LEFT | SS_NOPREFIX, 0, about, {23, 56, 59, 13});
    child(L"STATIC", L"quillfen.example", SS_LEFT | SS_NOPREFIX, 0, about, {3, 76, 101, 13});

    const HWND mask = panel(form, {280, 160, 112, 29});
    child(L"EDIT", L"*.w3g", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE, mask,
          {4, 2, 100, 21});

    // Filled before main shows the form, so the first paint already has the rows.
    fillLists(folders, files);
    fillDrives(drives);
    return form;
}

}  // namespace

int main() {
    // A negative height asks for the character height in pixels, without the internal leading that
    // a positive one would count.
    labelFont = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, 0, 0, 0,
                            0, L"Verdana");
    titleFont = CreateFontW(-16, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, RUSSIAN_CHARSET, 0, 0, 0, 0,
                            L"Verdana");
    folderPicture = shellPicture(4);
    filePicture = shellPicture(1);
    registerClass(formClass);
    registerClass(panelClass);
    const HWND form = buildWindow();
    ShowWindow(form, SW_SHOWDEFAULT);
    // Focuses the first Tab stop, the folder list, so the keyboard works from the start.
    SetFocus(GetNextDlgTabItem(form, nullptr, FALSE));
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; "> 0" ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the other dialog keys. A message it has processed must not be dispatched
        // again.
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
