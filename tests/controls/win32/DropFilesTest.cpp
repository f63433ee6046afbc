// Files dropped on a Win32 form window, as the system's drop delivers them (WM_DROPFILES with
// an HDROP): the form that takes drops says so to the system, gets every file's name whole in
// any script, and takes none while a modal window is open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/win32/Win32Toolkit.h"
#include "platform/controls/win32/WinApi.h"
// After it: the shell's DROPFILES.
#include <shlobj.h>

#include "platform/system/win32/WideText.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/SampleForms.h"

namespace {

using testing_support::SampleForm;
using testing_support::ScopedApplication;
using testing_support::ToolForm;

// An HDROP as the shell makes one: a DROPFILES header, then each name in UTF-16 with its own
// terminator, and one more at the end. The window that receives it frees it (DragFinish).
HDROP dropOf(const std::vector<std::wstring>& files) {
    std::wstring names;
    for (const std::wstring& file : files) names += file + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void dispatchWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class DropFilesTest : public testing::Test {
protected:
    DropFilesTest() {
        application->CreateForm(form);
        application->CreateForm(tool);
        form->OnDropFiles = [this](TObject*, const std::vector<std::string>& Files) {
            dropped.push_back(Files);
        };
        form->Show();
        dispatchWaiting();
    }

    ScopedApplication application;
    SampleForm* form = nullptr;
    ToolForm* tool = nullptr;
    std::vector<std::vector<std::string>> dropped;
};

TEST_F(DropFilesTest, OnlyTheFormThatTakesDropsAcceptsFiles) {
    tool->Show();
    const auto extendedStyle = [](const TForm& shown) {
        return static_cast<DWORD>(GetWindowLongPtrW(formWindow(shown), GWL_EXSTYLE));
    };
    EXPECT_TRUE(extendedStyle(*form) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(extendedStyle(*tool) & WS_EX_ACCEPTFILES);
    tool->Close();
}

TEST_F(DropFilesTest, TheFormGetsEveryFileOfADropWhole) {
    PostMessageW(formWindow(*form), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(
                     dropOf({L"C:\\Replays\\alpha.w3g", L"C:\\Replays\\Отчёт за вторник.w3g",
                             L"C:\\Replays\\notes.txt"})),
                 0);
    dispatchWaiting();

    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::string>{"C:\\Replays\\alpha.w3g",
                                                    "C:\\Replays\\Отчёт за вторник.w3g",
                                                    "C:\\Replays\\notes.txt"}));
}

TForm* modalToClose = nullptr;

void CALLBACK closeModal(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    modalToClose->Close();
}

TEST_F(DropFilesTest, NoneIsTakenWhileAModalWindowIsOpen) {
    const HWND window = formWindow(*form);
    modalToClose = tool;
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({L"C:\\alpha.w3g"})), 0);
    // The drop waits in the queue; the modal loop dispatches it, then the timer closes the
    // window.
    SetTimer(nullptr, 0, 200, closeModal);
    tool->ShowModal();

    EXPECT_TRUE(dropped.empty());
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({L"C:\\alpha.w3g"})), 0);
    dispatchWaiting();
    EXPECT_EQ(dropped.size(), 1u) << "once it is closed, drops are taken again";
}

}  // namespace
