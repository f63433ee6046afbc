// Files dragged onto the main window as the Qt toolkit shows it: the drag is taken as a copy
// when it holds a replay and refused at the pointer otherwise, wherever over the window it is;
// the drop copies the replays, and a failure shows the refusal once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/controls/MessageBoxWatch.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"

namespace fs = std::filesystem;
using testing_support::findView;
using testing_support::MessageBoxWatch;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class FormWindowDrop : public testing::Test {
protected:
    FormWindowDrop() {
        application->CreateForm(Form1);
        application->CreateForm(Form2);
        Form1->Show();
        Form1->Activate();
        Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    }
    ~FormWindowDrop() override {
        Form1 = nullptr;
        Form2 = nullptr;
    }

    fs::path replays() const { return host.replays(); }
    fs::path gameReplays() const { return host.gameReplays(); }

    std::unique_ptr<QMimeData> filesOf(const std::vector<std::string>& names) const {
        QList<QUrl> urls;
        for (const std::string& name : names)
            urls.append(QUrl::fromLocalFile(QString::fromStdString((replays() / name).string())));
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    // A drag that comes over the window's point `at`, as a file manager's drag would: true
    // when it is taken, as a copy.
    static bool dragEnter(const QMimeData& data, QPoint at = {10, 10}) {
        QWidget* window = findView(*Form1);
        QWidget* target = window->childAt(at) != nullptr ? window->childAt(at) : window;
        while (!target->acceptDrops() && target != window) target = target->parentWidget();
        QDragEnterEvent enter(target->mapFrom(window, at), Qt::CopyAction | Qt::MoveAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    }

    // Drops the files and lets the window take them.
    static void drop(const QMimeData& data) {
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(findView(*Form1), &dropped);
        QApplication::processEvents();
    }

    std::vector<std::string> copied() const { return host.gameReplayNames(); }

    testing_support::ReplaysHost host;
    testing_support::ScopedApplication application;
};

// The text of each box shown while `run` runs, each closed with its OK button.
std::vector<QString> boxesShownDuring(const std::function<void()>& run) {
    std::vector<QString> texts;
    const MessageBoxWatch watch([&](QMessageBox& box) {
        texts.push_back(box.text());
        return true;
    });
    run();
    QTest::qWait(50);
    return texts;
}

TEST_F(FormWindowDrop, ADragWithAReplayIsTakenAsACopyOverEveryPartOfTheWindow) {
    const auto data = filesOf({"notes.txt", "alpha.w3g"});
    QWidget* window = findView(*Form1);
    for (const char* name : {"Edit1", "Edit2", "FileListBox1", "DirectoryListBox1", "Panel2"}) {
        SCOPED_TRACE(name);
        QWidget* control = window->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(dragEnter(*data, control->mapTo(window, control->rect().center())));
    }
}

TEST_F(FormWindowDrop, ADragWithoutAReplayIsRefusedAtThePointer) {
    EXPECT_FALSE(dragEnter(*filesOf({"notes.txt"})));
    auto text = std::make_unique<QMimeData>();
    text->setText("alpha.w3g");
    EXPECT_FALSE(dragEnter(*text)) << "text is no file";
}

TEST_F(FormWindowDrop, TheReplaysOfADropAreCopiedSilently) {
    const auto data = filesOf({"notes.txt", "alpha.w3g", "beta.w3g"});
    ASSERT_TRUE(dragEnter(*data));
    const std::vector<QString> boxes = boxesShownDuring([&] { drop(*data); });

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(copied(), (std::vector<std::string>{"alpha.w3g", "beta.w3g"}));
}

TEST_F(FormWindowDrop, ATakenNameShowsTheRefusalOnceAfterTheOthersWereCopied) {
    writeFile(gameReplays() / "Alpha.w3g", "already there");
    const auto data = filesOf({"alpha.w3g", "beta.w3g"});
    ASSERT_TRUE(dragEnter(*data));
    const std::vector<QString> boxes = boxesShownDuring([&] { drop(*data); });

    EXPECT_EQ(boxes, std::vector<QString>{"Файл не скопированы"});
    EXPECT_EQ(copied(), (std::vector<std::string>{"Alpha.w3g", "beta.w3g"}));
    EXPECT_EQ(readFile(gameReplays() / "Alpha.w3g"), "already there");
}

// A name that is not UTF-8 (unpacked from an archive made in code page 1251) is copied under
// its own bytes.
TEST_F(FormWindowDrop, ANameThatIsNotUtf8KeepsItsBytes) {
    const std::string name = "\xcf\xf0\xee.w3g";
    writeFile(replays() / name, "cp1251 replay");
    QMimeData data;
    data.setData("text/uri-list",
                 "file://" +
                     QByteArray::fromStdString((replays() / name).string()).toPercentEncoding("/") +
                     "\r\n");
    ASSERT_TRUE(dragEnter(data));
    drop(data);

    EXPECT_EQ(readFile(gameReplays() / name), "cp1251 replay");
}

TEST_F(FormWindowDrop, NoneIsTakenWhileTheChooserIsOpen) {
    const auto data = filesOf({"alpha.w3g"});
    bool accepted = true;
    QTimer::singleShot(50, [&] {
        accepted = dragEnter(*data);
        drop(*data);
        Form2->Close();
    });
    Form1->SpeedButton1Click(Form1->SpeedButton1);

    EXPECT_FALSE(accepted);
    QApplication::processEvents();
    EXPECT_TRUE(copied().empty());
}

}  // namespace
