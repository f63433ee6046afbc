// The toolkit's contract on Qt: the forms' windows are widgets, the boxes QMessageBox.
#include "tests/controls/QtToolkitDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>

#include "tests/controls/ToolkitDriver.h"
#include "tests/controls/WidgetLookup.h"

namespace testing_support {

// Opens, inspects and closes real Qt windows on behalf of the toolkit tests. A message box blocks
// its caller in an event loop of its own, so a timer started beforehand finds the box from inside
// that loop, copies what it shows and clicks OK, which lets the caller go on. The driver class
// turns those findings and the widgets' state into the toolkit-neutral types of ToolkitDriver. A
// pipe serves as the handle to watch, and sessionEndings lists ways to end the session.
SeenBox seeBoxAndClickOk(const std::function<void()>& open,
                         const std::function<bool()>& clickWhen) {
    SeenBox seen;
    bool found = false;
    QElapsedTimer shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A box takes the input from every window while it is open.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        // The second allowed for `clickWhen` counts from the first sight of the box, not from the
        // call of `open`.
        if (!shown.isValid()) shown.start();
        // An empty `clickWhen` lets the click happen at once; one that stays false cannot hang the
        // test, because the time limit overrides it.
        if (clickWhen && !clickWhen() && shown.elapsed() < 1000) return;
        // Stopped before the click, so that no later tick replaces the findings with those of
        // another box.
        poll.stop();
        found = true;
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->buttons().size(),
                box->button(QMessageBox::Ok) != nullptr,
                box->frameGeometry().center(),
                !box->button(QMessageBox::Ok)->icon().isNull()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    // Blocks while the box is open; the timer ticks in the box's own loop.
    open();
    // When no box came up the timer is still running here; `seen` then keeps its defaults and the
    // check below fails.
    poll.stop();
    EXPECT_TRUE(found) << "no message box was shown";
    return seen;
}

}  // namespace testing_support

namespace {

using testing_support::findView;

QPoint screenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

// Within two pixels.
bool near(const QPoint& actual, const QPoint& expected) {
    // The distance is the sum of both offsets: (1, 1) gives 2 and passes, (2, 1) gives 3 and does
    // not.
    return (actual - expected).manhattanLength() <= 2;
}

// A pipe whose read end the toolkit watches: a byte written signals it.
class Pipe final : public ToolkitDriver::Signal {
public:
    Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
    ~Pipe() override {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    // The read end stays readable from raise() until take() has read the byte, so a handler that
    // does not take it leaves the handle signalled.
    WaitHandle handle() const override { return ends_[0]; }
    void raise() override { EXPECT_EQ(::write(ends_[1], "x", 1), 1); }
    void take() override {
        char byte = 0;
        // The pipe is a blocking one: without a byte written before, this read would wait.
        EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
    }

private:
    int ends_[2] = {-1, -1};
};

class QtToolkitDriver final : public ToolkitDriver {
public:
    void soon(std::function<void()> action) override {
        // Fires in whichever event loop is running by then, a modal form's or a box's included.
        QTimer::singleShot(20, std::move(action));
    }
    bool runEventsUntil(const std::function<bool()>& done) override {
        return QTest::qWaitFor(done, 5000);
    }
    void runEventsFor(std::chrono::milliseconds time) override {
        QTest::qWait(static_cast<int>(time.count()));
    }

    Box seeBoxAndPressOk(const std::function<void()>& open,
                         const std::function<bool()>& pressWhen) override {
        const testing_support::SeenBox seen = testing_support::seeBoxAndClickOk(open, pressWhen);
        return {seen.title.toStdString(), seen.text.toStdString(),
                seen.icon == QMessageBox::Critical, static_cast<int>(seen.buttons),
                near(seen.centre, screenCentre())};
    }

    bool isShown(const TForm& form) override {
        const QWidget* window = findView(form);
        // A form that has not been shown yet has no widget, which counts as not shown.
        return window != nullptr && window->isVisible();
    }
    bool takesInput(const TForm& form) override {
        QWidget* window = findView(form);
        const QWidget* modal = QApplication::activeModalWidget();
        // A modal window other than this one, such as a message box, keeps the input from it even
        // though it is enabled.
        return window->isEnabled() && (modal == nullptr || modal == window);
    }
    bool centredOnScreen(const TForm& form) override {
        return near(findView(form)->frameGeometry().center(),
                                     screenCentre());
    }
    Place place(const TForm& form) override {
        // pos() and the move() in moveTo both count from the frame's corner, so a place set there
        // can be compared with the one read here.
        const QPoint at = findView(form)->pos();
        return {at.x(), at.y()};
    }
    Size clientSize(const TForm& form) override {
        const QSize size = findView(form)->size();
        return {size.width(), size.height()};
    }

    void moveTo(const TForm& form, Place place) override { findView(form)->move(place.x, place.y); }
    void close(const TForm& form) override { findView(form)->close(); }
    void activate(const TForm& form) override { findView(form)->activateWindow(); }
    void click(const TSpeedButton& button) override {
        QTest::mouseClick(findView<QToolButton>(button), Qt::LeftButton);
    }
    void type(const TEdit& edit, const std::string& text) override {
        QTest::keyClicks(findView<QLineEdit>(edit), QString::fromStdString(text));
    }

    std::unique_ptr<Signal> makeSignal() override { return std::make_unique<Pipe>(); }
};

}  // namespace

std::unique_ptr<ToolkitDriver> makeToolkitDriver() { return std::make_unique<QtToolkitDriver>(); }

// The session manager's quit, and the signals of a logout, a shutdown or a terminal closing.
std::vector<SessionEnding> sessionEndings() {
    // The quit event is sent, not posted, so it is handled before the call returns. The three
    // signals need handlers in place, since their default action ends the process.
    return {{"SessionManagerQuits",
             [] {
                 QEvent quit(QEvent::Quit);
                 QCoreApplication::sendEvent(qApp, &quit);
             }},
            {"Sigterm", [] { std::raise(SIGTERM); }},
            {"Sigint", [] { std::raise(SIGINT); }},
            {"Sighup", [] { std::raise(SIGHUP); }}};
}
