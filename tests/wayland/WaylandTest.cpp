// The program's windows on a real Wayland compositor, through Qt's own Wayland platform:
// weston's headless backend, which has no keyboard, so that no window is ever given the focus
// (as a compositor that withholds it from a newly started program does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/Dialogs.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"

namespace {

using testing_support::findView;

const char* const destination = "C:\\Games\\Warcraft III\\replay\\";

// Both windows made as the program makes them, on a prefix where the game is installed.
class OnWayland : public ::testing::Test {
protected:
    OnWayland() {
        testing_support::writeFile(host.driveC() / "Replays" / "alpha.w3g", "alpha replay");
        testing_support::writeFile(
            host.userHive(),
            testing_support::wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] "
                                          "1700000000\n\"InstallPath\"=\"C:\\\\Games\\\\Warcraft "
                                          "III\"\n"));
        host.install(host.driveC() / "Replays");
        application->CreateForm(Form1);
        application->CreateForm(Form2);
    }
    ~OnWayland() override {
        Form1 = nullptr;
        Form2 = nullptr;
    }

    // Shows the main window as the program's start does, and waits until the compositor
    // shows it.
    QWidget* showMainWindow() {
        Form1->Show();
        QWidget* window = findView(*Form1);
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    testing_support::FakeHost host;
    testing_support::ScopedApplication application;
};

TEST_F(OnWayland, TheMainWindowShowsWithItsDestinationThoughItNeverHasTheFocus) {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    QWidget* window = showMainWindow();
    ASSERT_NE(window, nullptr) << "the compositor never showed the main window";

    EXPECT_TRUE(QTest::qWaitFor(
        [] { return findView<QLineEdit>(*Form1->Edit1)->text() == destination; }))
        << "the start-up load did not run";
    EXPECT_FALSE(window->isActiveWindow()) << "the compositor gave the focus after all";
    EXPECT_EQ(Form1->FileListBox1->Items(), std::vector<std::string>{"alpha.w3g"});
}

// From inside the chooser's modal loop: the chooser is what takes input, and a box opened
// over it shows and takes input in its turn.
TEST_F(OnWayland, TheChooserOpensModalAndABoxShowsOverIt) {
    ASSERT_NE(showMainWindow(), nullptr);
    bool chooserModal = false;
    QString boxText;
    QTimer::singleShot(0, [&] {
        QWidget* chooser = findView(*Form2);
        chooserModal = QTest::qWaitForWindowExposed(chooser) &&
                       QApplication::activeModalWidget() == chooser;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            if (QTest::qWaitForWindowExposed(box)) boxText = box->text();
            box->accept();
        });
        Application->HandleEvent([] { ShowMessage("Файл не скопированы"); });
        Form2->Close();
    });

    EXPECT_EQ(Form2->ShowModal(), mrCancel);
    EXPECT_TRUE(chooserModal) << "the chooser did not show as the modal window";
    EXPECT_EQ(boxText, "Файл не скопированы") << "the box did not show";
    EXPECT_EQ(Form1->Edit1->Text(), destination) << "closing the chooser changes nothing";
}

}  // namespace
