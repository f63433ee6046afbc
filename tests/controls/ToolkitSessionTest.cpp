// The Qt toolkit's session from start to end, in a process of its own: it starts Qt, and at
// its end frees the application's forms, then their windows, then Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/QtToolkit.h"

namespace {

struct Witnessed {
    bool formFreed = false;
    bool windowThereWhenFormFreed = false;
    bool qtThereWhenWindowWent = false;
};

Witnessed witnessed;

// Notes, as it goes, whether its window is still there.
class WitnessForm : public TForm {
public:
    explicit WitnessForm(TComponent* owner) : TForm(owner) { SetClientSize(120, 40); }
    ~WitnessForm() override {
        witnessed.formFreed = true;
        witnessed.windowThereWhenFormFreed = formWidget(*this) != nullptr;
    }
};

TEST(ToolkitSession, EndsWithTheFormsThenTheirWindowsThenQt) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WitnessForm* form = nullptr;
    {
        const ToolkitSession toolkit;
        ASSERT_NE(QApplication::instance(), nullptr);
        EXPECT_THROW(ToolkitSession second, std::logic_error);
        Application->CreateForm(form);
        form->Show();
        QWidget* window = formWidget(*form);
        ASSERT_NE(window, nullptr);
        QObject::connect(window, &QObject::destroyed, [] {
            witnessed.qtThereWhenWindowWent = QCoreApplication::instance() != nullptr;
        });
    }

    EXPECT_TRUE(witnessed.formFreed);
    EXPECT_TRUE(witnessed.windowThereWhenFormFreed);
    EXPECT_TRUE(witnessed.qtThereWhenWindowWent);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(installedToolkit(), nullptr);
    EXPECT_EQ(QApplication::instance(), nullptr) << "the session started Qt, so it ends it";
}

}  // namespace
