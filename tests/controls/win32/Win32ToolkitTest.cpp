// The Win32 toolkit's own, under Wine: the windows' scaling, the native controls, the list
// boxes and the program's resources. What both toolkits promise is in ToolkitContractTest.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/Design.h"
#include "tests/controls/ListViewDriver.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/FontFamilies.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/win32/FileControlViews.h"
#include "platform/controls/win32/Fonts.h"
#include "platform/controls/win32/Win32Toolkit.h"
#include "platform/controls/win32/WindowView.h"
#include "platform/system/win32/WideText.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/SampleForms.h"
#include "tests/controls/win32/Win32ToolkitDriver.h"
#include "tests/system/win32/ScratchFolder.h"

namespace {

using testing_support::SampleForm;
using testing_support::soon;
using testing_support::ScopedApplication;
using testing_support::ToolForm;

// Shows sample forms as real windows and examines them from outside: child windows are found by
// class and text, driven with the messages that input would cause, and compared with the controls
// behind them. The fixture creates two forms in one application; the first carries the controls
// under test, the second lends its modal loop so that timers and background work can proceed.
// Steps that must happen inside that loop are queued with soon() before it starts. One toolkit
// session, opened in main(), spans the whole run.
struct ChildSearch {
    std::wstring windowClass, text;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND child, LPARAM data) {
    auto& wanted = *reinterpret_cast<ChildSearch*>(data);
    wchar_t name[64] = {}, caption[256] = {};
    GetClassNameW(child, name, 64);
    GetWindowTextW(child, caption, 256);
    // TRUE asks for the next child, FALSE below ends the search, so the first match wins. The
    // class name must match in case too.
    if (wanted.windowClass != name || (!wanted.text.empty() && wanted.text != caption)) return TRUE;
    wanted.found = child;
    return FALSE;
}

// The first child window of `parent` of that class whose text is `text` (any text when empty).
HWND findChild(HWND parent, const std::wstring& windowClass, const std::wstring& text = {}) {
    // `found` starts as null and stays so without a match, which callers can assert on.
    ChildSearch search{windowClass, text};
    EnumChildWindows(parent, matchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Win32ToolkitTest : public testing::Test {
protected:
    Win32ToolkitTest() {
        application->CreateForm(form);
        application->CreateForm(tool);
    }

    HWND shown(TForm& shownForm) {
        shownForm.Show();
        return formWindow(shownForm);
    }

    ScopedApplication application;
    SampleForm* form = nullptr;
    ToolForm* tool = nullptr;
};

// The program is aware of the system's DPI: at 144 DPI its windows grow by half, as the
// system would otherwise stretch them, blurred.
TEST_F(Win32ToolkitTest, TheWindowsGrowWithTheSystemsDpi) {
    win32::setScreenDpi(144);
    const HWND window = shown(*form);
    // The DPI is shared by the whole process. It is put back as soon as the window is built,
    // before any check, so that later tests get unscaled windows.
    win32::setScreenDpi(USER_DEFAULT_SCREEN_DPI);
    RECT client;
    GetClientRect(window, &client);
    // 144 / 96 is 1.5, so 588 stands for 392 unscaled. The 74 and 86 below are what 49 and 57 give
    // when 73.5 and 85.5 are rounded up.
    EXPECT_EQ(client.right, 588);
    EXPECT_EQ(client.bottom, 74);
    RECT button;
    GetWindowRect(findChild(window, L"QuillfenSpeedButton"), &button);
    EXPECT_EQ(button.right - button.left, 86);
}

TEST_F(Win32ToolkitTest, ASpeedButtonClicksOnReleaseInsideAndNeverTakesTheFocus) {
    int clicks = 0;
    form->Button->OnClick = [&](TObject*) { ++clicks; };
    const HWND window = shown(*form);
    const HWND button = findChild(window, L"QuillfenSpeedButton");
    const HWND edit = findChild(window, L"Edit");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP);
    // The focus is placed here so that the last check can tell whether the clicks moved it.
    SetFocus(edit);

    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The point is relative to the button, and x = 500 lies far beyond its right edge although the
    // press began inside.
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_EQ(clicks, 1) << "let go outside, the press is taken back";
    EXPECT_EQ(GetFocus(), edit);
}

TEST_F(Win32ToolkitTest, ALabelGetsAnInstalledFamilyInWhichItsTextFits) {
    const HWND label = findChild(shown(*form), L"Static");
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW made{};
    // This gives the face name the font was created with, not a substitute picked by the system,
    // so the check below is on the toolkit's own choice.
    GetObjectW(font, sizeof(made), &made);
    const std::string family = sys::toUtf8(made.lfFaceName);
    const std::vector<std::string> families = fontFamiliesFor("Verdana");
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
    const HDC screen = GetDC(nullptr);
    // Text is measured in whatever font the device context holds, so the label's goes in first.
    // The old one is put back before the context is released.
    const HGDIOBJ previous = SelectObject(screen, font);
    SIZE extent{};
    const std::wstring caption = sys::toWide(form->Label->Caption());
    GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    EXPECT_LE(extent.cx, form->Label->Width()) << family << " clips the label";
}

// Runs a modal loop until `done` holds or `timeout` passes, looking every 20 ms.
bool modalUntil(TForm& modal, const std::function<bool()>& done, DWORD timeout = 5000) {
    const DWORD start = GetTickCount();
    std::function<void()> look;
    look = [&] {
        if (done() || GetTickCount() - start > timeout)
            modal.Close();
        else
            soon(look);
    };
    // Must be queued before ShowModal(), which blocks until the look closes the form.
    soon(look);
    modal.ShowModal();
    // Asked afresh, so a timeout gives false unless the condition came true at the last moment. A
    // condition that never holds simply lets the loop run for `timeout`.
    return done();
}

// A folder list over a scratch folder: C:\...\Temp\quillfen-x, then alpha, beta, Gamma.
class FileListsTest : public Win32ToolkitTest {
protected:
    FileListsTest() {
        // Each name yields a folder for one list and a replay for the other, hence the three file
        // rows awaited below.
        for (const char* name : {"alpha", "beta", "Gamma"}) {
            testing_support::makeFolder(scratch / name);
            testing_support::writeFile(scratch / (std::string(name) + ".w3g"), "replay");
        }
        folders = design::place<TDirectoryListBox>(form, form->Panel, "DirectoryListBox1",
                                                   {4, 16, 133, 85});
        files = design::place<TFileListBox>(form, form->Panel, "FileListBox1", {140, 16, 129, 85});
        files->SetMask("*.w3g");
        // Only the folder list is given a directory; the file list learns it through this link, so
        // the link and the mask are set first.
        folders->SetFileList(files);
        folders->SetDirectory(scratch.path());
        window = shown(*form);
        folderList = findChild(window, L"ListBox");
        // Both lists have the class ListBox and findChild returns only the first. The second is
        // taken as its next sibling, which depends on the folder list being placed before the file
        // list.
        fileList = GetWindow(folderList, GW_HWNDNEXT);
        // The lists read their folders in the background and show the rows when they come.
        EXPECT_TRUE(driver->runEventsUntil([this] { return count(fileList) == 3; }));
    }

    int count(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }
    int selected(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

    std::unique_ptr<ListViewDriver> driver = makeListViewDriver();
    testing_support::ScratchFolder scratch;
    TDirectoryListBox* folders;
    TFileListBox* files;
    HWND window, folderList, fileList;
};

TEST_F(FileListsTest, TheListBoxesHaveTheControlsRowsWithoutDataOfTheirOwn) {
    // With LBS_NODATA the native box knows only how many rows it has, so the counts below must be
    // kept in step with the controls.
    EXPECT_TRUE(GetWindowLongPtrW(fileList, GWL_STYLE) & LBS_NODATA);
    EXPECT_EQ(count(folderList), static_cast<int>(folders->Items().size()));
    EXPECT_EQ(count(fileList), 3);
    EXPECT_EQ(selected(folderList), folders->ItemIndex());
    // -1 is LB_ERR: no row is selected.
    EXPECT_EQ(selected(fileList), -1);
}

TEST_F(FileListsTest, TheFileListFollowsTheDiskAndF5ReadsItAgain) {
    testing_support::writeFile(scratch / "delta.w3g", "replay");
    // No key is pressed here, so the fourth row can only come from the list noticing the new file
    // by itself.
    EXPECT_TRUE(modalUntil(*tool, [&] { return count(fileList) == 4; }))
        << "a new replay did not show";

    // Hiding a file changes no name, so no watch tells of it; F5 reads the lists again.
    testing_support::addAttributes(scratch / "beta.w3g", FILE_ATTRIBUTE_HIDDEN);
    // Gives an unasked refresh 300 ms to show up. As the count is still 4 afterwards, the later
    // drop to 3 is the work of F5.
    modalUntil(
        *tool, [] { return false; }, 300);
    ASSERT_EQ(count(fileList), 4);
    // Posted from within the modal loop, so that this loop fetches the key as it would a real one.
    soon([&] { PostMessageW(fileList, WM_KEYDOWN, VK_F5, 0); });
    EXPECT_TRUE(modalUntil(*tool, [&] { return count(fileList) == 3; }));
}

// The program's resources: the icon, and a manifest for the common controls 6 and system DPI
// awareness without a requestedExecutionLevel, which would end the virtualised write of the
// settings file into the Windows folder.
TEST(ProgramResources, HoldTheIconAndAManifestThatKeepsTheSettingsWriteVirtualised) {
    // Opened as data, so none of the program's code runs. The empty wide literal in front makes
    // the whole joined path wide.
    const HMODULE program = LoadLibraryExW(L"" QUILLFEN_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << "cannot open " << QUILLFEN_EXE;
    EXPECT_NE(FindResourceW(program, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr)  // RT_GROUP_ICON
        << "no application icon";
    // Type 24 is RT_MANIFEST, and 1 is the id under which Windows looks for an executable's
    // manifest.
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    // A resource has no terminating null, so its length comes from SizeofResource. The string is a
    // copy and does not depend on the module staying loaded.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
                               SizeofResource(program, found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0"),
              std::string::npos);
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
    FreeLibrary(program);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Created after gtest has taken its own arguments and destroyed only after the last test, so
    // every test runs within it.
    const ToolkitSession session;
    return RUN_ALL_TESTS();
}
