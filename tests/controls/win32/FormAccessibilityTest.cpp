// What a screen reader reads of the program's two windows under Wine: each control's name and
// role as the system's accessibility interface answers for its window, and a press of
// "Выбрать" that answers before the chooser's modal loop runs.
// The controls' headers come before <windows.h>, whose macros clash with their names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/win32/Win32Toolkit.h"
#include "platform/controls/win32/WindowView.h"
#include "platform/system/win32/WideText.h"
#include "tests/controls/win32/Win32ToolkitDriver.h"
#include "tests/support/FakeToolkit.h"

#include <oleacc.h>

namespace {

using testing_support::windowOf;

// The accessibility object a screen reader gets for the control's window.
IAccessible* accessibleOf(const TControl& control) {
    IAccessible* object = nullptr;
    // Success hands the caller a counted reference that it must Release; null means the window
    // gave no object.
    if (FAILED(AccessibleObjectFromWindow(windowOf(control), OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// CHILDID_SELF asks about the object itself, not one of its children, such as a row of a list.
VARIANT self() {
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = CHILDID_SELF;
    return id;
}

// What a thread timer runs, from whatever message loop runs: the chooser's modal one too.
std::function<void()> onTimer;
void CALLBACK runOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer leaves a WM_TIMER that is already queued, so a late call can find `onTimer`
    // cleared.
    if (onTimer) onTimer();
}

class FormAccessibility : public testing::Test {
protected:
    FormAccessibility() {
        application->CreateForm(Form1);
        application->CreateForm(Form2);
        Form1->Show();
    }

    ~FormAccessibility() override {
        // This body runs before the member `application` is destroyed, so the global form pointers
        // are already null by then.
        Form1 = nullptr;
        Form2 = nullptr;
    }

    testing_support::ScopedApplication application;
};

struct AccessibleCase {
    const char* name;
    // A function, not a reference, because the case table is built before the fixture creates the
    // forms; the test calls it once Form1 and Form2 are set. The lambdas return std::cref since a
    // plain `auto` return would copy the control.
    std::function<const TControl&()> control;
    std::string accessibleName;
    LONG role;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const AccessibleCase& control, std::ostream* out) { *out << control.name; }

class NamesAndRoles : public FormAccessibility,
                      public testing::WithParamInterface<AccessibleCase> {};

TEST_P(NamesAndRoles, ReachTheScreenReader) {
    Form2->Show();
    IAccessible* object = accessibleOf(GetParam().control());
    ASSERT_NE(object, nullptr);
    BSTR name = nullptr;
    // S_FALSE is how get_accName reports that there is no name. The Panel case, whose expected
    // name is empty, takes that branch; its null BSTR then compares as an empty string, and
    // SysFreeString accepts null.
    EXPECT_EQ(object->get_accName(self(), &name),
              GetParam().accessibleName.empty() ? S_FALSE : S_OK);
    EXPECT_EQ(name != nullptr ? sys::toUtf8(name) : std::string(), GetParam().accessibleName);
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(self(), &role), S_OK);
    // `lVal` holds the role only when the variant's type is VT_I4, so the type is checked first.
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, GetParam().role);
    object->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, NamesAndRoles,
    testing::Values(
        AccessibleCase{"Destination", [] { return std::cref(*Form1->Edit1); },
                       "Адрес к папке \"WarCraft III\\Replay\\\":", ROLE_SYSTEM_TEXT},
        AccessibleCase{"FileName", [] { return std::cref(*Form1->Edit2); }, "Имя файла",
                       ROLE_SYSTEM_TEXT},
        AccessibleCase{"Folders", [] { return std::cref(*Form1->DirectoryListBox1); }, "Папки",
                       ROLE_SYSTEM_LIST},
        AccessibleCase{"Files", [] { return std::cref(*Form1->FileListBox1); },
                       "Файлы которые копировать:", ROLE_SYSTEM_LIST},
        AccessibleCase{"Drives", [] { return std::cref(*Form1->DriveComboBox1); }, "Диск",
                       ROLE_SYSTEM_COMBOBOX},
        AccessibleCase{"CopyButton", [] { return std::cref(*Form1->SpeedButton3); }, "Копировать",
                       ROLE_SYSTEM_PUSHBUTTON},
        AccessibleCase{"Panel", [] { return std::cref(*Form1->Panel1); }, "", ROLE_SYSTEM_GROUPING},
        AccessibleCase{"ChooserFolders", [] { return std::cref(*Form2->DirectoryListBox1); },
                       "Выберите директорию:", ROLE_SYSTEM_LIST},
        AccessibleCase{"ChooserDrives", [] { return std::cref(*Form2->DriveComboBox1); }, "Диск",
                       ROLE_SYSTEM_COMBOBOX},
        AccessibleCase{"ChooserButton", [] { return std::cref(*Form2->SpeedButton1); }, "Выбрать",
                       ROLE_SYSTEM_PUSHBUTTON}),
    [](const testing::TestParamInfo<AccessibleCase>& control) {
        // Becomes the end of the test's name, as in
        // Controls/NamesAndRoles.ReachTheScreenReader/Panel, so it must be unique and made of
        // letters, digits or underscores.
        return std::string(control.param.name);
    });

// The screen reader's press returns before the chooser opens; the chooser then opens modally.
TEST_F(FormAccessibility, APressAnswersBeforeTheChooserOpens) {
    // True only while accDoDefaultAction is running, so the timer can tell whether the chooser
    // appeared within that call.
    bool pressing = false;
    bool openedInsideThePress = false;
    bool sawModal = false;
    onTimer = [&] {
        const HWND shown = formWindow(*Form2);
        // Ticks before the chooser is visible do nothing, and neither do those after it was once
        // seen modal.
        if (shown == nullptr || !IsWindowVisible(shown) || sawModal) return;
        openedInsideThePress = pressing;
        // A modal chooser disables the main window, so a disabled Form1 is the sign of one. It has
        // to be read before Close.
        sawModal = !IsWindowEnabled(formWindow(*Form1));
        Form2->Close();
    };
    // Without a window the system picks the timer's id, so the returned value is the one KillTimer
    // needs.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runOnTimer);
    IAccessible* button = accessibleOf(*Form1->SpeedButton1);
    ASSERT_NE(button, nullptr);
    pressing = true;
    EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
    pressing = false;
    button->Release();

    EXPECT_TRUE(testing_support::dispatchMessagesUntil([&] { return sawModal; })) << "the chooser did not open modally";
    EXPECT_FALSE(openedInsideThePress);
    KillTimer(nullptr, timer);
    // The lambda refers to this test's locals, so it must not outlive them.
    onTimer = nullptr;
}

}  // namespace
