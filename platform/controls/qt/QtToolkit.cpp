#include "platform/controls/qt/QtToolkit.h"

#include <fontconfig/fontconfig.h>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QEventLoop>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/ControlAccessibility.h"
#include "platform/controls/qt/DesktopLook.h"
#include "platform/controls/qt/FormWindow.h"
#include "platform/controls/qt/QtStyling.h"
#include "platform/controls/qt/SessionWatch.h"

namespace {

// What a thread does before it posts a task happens before the task runs: Qt's queue orders
// the two with a lock of its own, which ThreadSanitizer does not see inside Qt, so under it
// the order is told to it here.
#if defined(__SANITIZE_THREAD__)
void handingOver(const void* queue) { __tsan_release(const_cast<void*>(queue)); }
void takingOver(const void* queue) { __tsan_acquire(const_cast<void*>(queue)); }
#else
void handingOver(const void*) {}
void takingOver(const void*) {}
#endif

// How long after the main window first shows the other windows are built.
constexpr int preparationDelayMs = 300;

class QtToolkit final : public Toolkit {
public:
    QtToolkit() : sessionWatch_([] { guardEvent([] { Application->Terminate(); }); }) {
        // The application decides when it ends, not the last window.
        QApplication::setQuitOnLastWindowClosed(false);
        QAccessible::installFactory(formWindowAccessible);
        QAccessible::installFactory(controlViewAccessible);
    }

    ~QtToolkit() override {
        QAccessible::removeFactory(controlViewAccessible);
        QAccessible::removeFactory(formWindowAccessible);
    }

    void showForm(TForm& form) override { windowFor(form).present(); }

    void hideForm(TForm& form) override {
        if (FormWindow* window = windowOf(form)) window->hide();
    }

    void runModal(TForm& form) override {
        if (quitting_) return;
        FormWindow& window = windowFor(form);
        window.setWindowModality(Qt::ApplicationModal);
        keepWithMainWindow(window);
        window.present();
        QEventLoop loop;
        modalLoops_[&form] = &loop;
        runLoop(loop);
        modalLoops_.erase(&form);
    }

    void endModal(TForm& form) override {
        const auto found = modalLoops_.find(&form);
        if (found != modalLoops_.end()) found->second->quit();
    }

    void formDestroyed(TForm& form) override {
        endModal(form);
        std::erase(toPrepare_, &form);
        windows_.erase(&form);
    }

    // The chooser built when it is asked for opens in 4.9 ms against a bare QDialog's 1.9 ms,
    // built ahead but not painted in 2.9 ms, built and painted ahead in 2.25 ms
    // (quillfen_window_probe chooser 10 / dialog; the goal is 1.3 times the dialog). So it is
    // built and painted in the moment after the main window appears, which belongs to the
    // start. Forms go one at a time, each in its own turn of the event loop.
    void prepareForm(TForm& form) override {
        toPrepare_.push_back(&form);
        if (toPrepare_.size() == 1) prepareNextLater(preparationDelayMs);
    }

    void runEventLoop() override {
        QEventLoop loop;
        runLoop(loop);
    }

    // Ends every loop that runs; until the outermost has returned, no new one starts.
    void quitEventLoop() override {
        if (loops_.empty()) return;
        quitting_ = true;
        for (QEventLoop* loop : loops_) loop->quit();
    }

    // Qt queues a call for an object from any thread, and drops it when the object goes. An
    // error the task raises must not unwind through Qt's event loop.
    void post(std::function<void()> task) override {
        handingOver(&postedTasks_);
        QMetaObject::invokeMethod(
            &postedTasks_,
            [queue = &postedTasks_, task = std::move(task)] {
                takingOver(queue);
                guardEvent(task);
            },
            Qt::QueuedConnection);
    }

    void runLater(std::chrono::milliseconds delay, std::function<void()> task) override {
        QTimer::singleShot(delay, &postedTasks_, [task = std::move(task)] { guardEvent(task); });
    }

    void showMessage(const std::string& caption, const std::string& text) override {
        showBox(QMessageBox::NoIcon, caption, text);
    }

    void showError(const std::string& caption, const std::string& text) override {
        showBox(QMessageBox::Critical, caption, text);
    }

    void watchHandle(WaitHandle handle, std::function<void()> signalled) override {
        stopWatching(handle);
        if (!signalled) return;
        auto* notifier = new QSocketNotifier(static_cast<qintptr>(handle), QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [signalled = std::move(signalled)] { guardEvent(signalled); });
        watches_[handle].reset(notifier);
    }

    FormWindow* windowOf(const TForm& form) const {
        const auto found = windows_.find(&form);
        return found == windows_.end() ? nullptr : found->second.get();
    }

private:
    void prepareNextLater(int delayMs) {
        QTimer::singleShot(delayMs, &postedTasks_, [this] {
            if (toPrepare_.empty()) return;
            TForm& form = *toPrepare_.front();
            toPrepare_.erase(toPrepare_.begin());
            if (windowOf(form) == nullptr && !quitting_) guardEvent([&] { prepare(form); });
            if (!toPrepare_.empty()) prepareNextLater(0);
        });
    }

    // All that the first showing would do but show: the widgets, their style, the native
    // window and its owner, and a painting, for which the lists ask for their rows. The first
    // showing paints again, but finds the glyphs, the style's pictures and the memory it
    // paints into, shared with the display, at hand.
    void prepare(TForm& form) {
        FormWindow& window = windowFor(form);
        window.ensurePolished();
        if (!keepWithMainWindow(window)) window.winId();
        if (QBackingStore* store = window.backingStore()) {
            const QRect whole = window.rect();
            store->resize(whole.size());
            store->beginPaint(whole);
            window.render(store->paintDevice(), QPoint(), whole);
            store->endPaint();
        }
    }

    FormWindow& windowFor(TForm& form) {
        std::unique_ptr<FormWindow>& window = windows_[&form];
        if (!window) window = std::make_unique<FormWindow>(form);
        return *window;
    }

    // A modal window belongs to the main window, not to a hidden window of Qt's: the window
    // manager keeps it above the main window and brings it back with it.
    // True when it has an owner now.
    bool keepWithMainWindow(QWidget& modal) const {
        const FormWindow* mainWindow = this->mainWindow();
        if (mainWindow == nullptr || mainWindow == &modal) return false;
        modal.winId();  // the native window, whose owner is set before it first shows
        modal.windowHandle()->setTransientParent(mainWindow->windowHandle());
        return true;
    }

    const FormWindow* mainWindow() const {
        const TForm* mainForm = Application->MainForm();
        return mainForm != nullptr ? windowOf(*mainForm) : nullptr;
    }

    // Qt would centre a box that has an owner on its owner. The box's frame is not there
    // before it shows; the main window's, from the same window manager, stands in for it.
    void centreOnScreen(QMessageBox& box) const {
        const FormWindow& owner = *mainWindow();
        const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                             owner.geometry().top() - owner.frameGeometry().top(),
                             owner.frameGeometry().right() - owner.geometry().right(),
                             owner.frameGeometry().bottom() - owner.geometry().bottom());
        box.adjustSize();
        QRect framed = QRect(QPoint(), box.size()).marginsAdded(frame);
        framed.moveCenter(box.screen()->availableGeometry().center());
        box.move(framed.topLeft() + QPoint(frame.left(), frame.top()));
    }

    // The handler that stops a watch may be running for that watch's own signal, so the
    // notifier goes once Qt is done with it.
    void stopWatching(WaitHandle handle) {
        const auto found = watches_.find(handle);
        if (found == watches_.end()) return;
        QSocketNotifier* notifier = found->second.release();
        watches_.erase(found);
        notifier->setEnabled(false);
        notifier->deleteLater();
    }

    void runLoop(QEventLoop& loop) {
        if (quitting_) return;
        loops_.push_back(&loop);
        loop.exec(QEventLoop::DialogExec);
        std::erase(loops_, &loop);
        if (loops_.empty()) quitting_ = false;
    }

    // Without a parent, Qt centres the box on the screen. Its OK button is plain text, as the
    // program's boxes have it, whatever the desktop's style puts on dialog buttons.
    void showBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text) {
        if (quitting_) return;
        QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setIcon(QIcon());
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        if (keepWithMainWindow(box)) {
            centreOnScreen(box);
            new FrameCentring(box);
        }
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        box.show();
        runLoop(loop);
    }

    DesktopLook desktopLook_;
    std::map<const TForm*, std::unique_ptr<FormWindow>> windows_;
    std::vector<TForm*> toPrepare_;
    std::map<const TForm*, QEventLoop*> modalLoops_;
    std::vector<QEventLoop*> loops_;
    std::map<WaitHandle, std::unique_ptr<QSocketNotifier>> watches_;
    bool quitting_ = false;
    SessionWatch sessionWatch_;
    QObject postedTasks_;
};

// The one toolkit of the session, for formWidget().
QtToolkit* theQtToolkit = nullptr;

// The program reads no command line: Qt is given only its name.
int qtArgc = 1;
char qtName[] = "quillfen";
char* qtArgv[] = {qtName, nullptr};

// Fontconfig reads its configuration, dozens of files, when it is first asked, and Qt asks when
// the main window measures its first text. This reads it on another thread while Qt starts;
// fontconfig lets any thread do so, and Qt then finds it done. Without it the window is usable
// 4.2 ms later: 46.4 ms against 42.2 ms, where a bare window takes 34.1 ms and the goal is 1.2
// times that (quillfen_window_probe startup, 15 rounds).
class FontConfigurationWarmUp {
public:
    FontConfigurationWarmUp() {
        try {
            loader_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // No thread to be had: Qt reads it when it needs it.
        }
    }
    ~FontConfigurationWarmUp() {
        if (loader_.joinable()) loader_.join();
    }
    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

private:
    std::thread loader_;
};

}  // namespace

// Members go in reverse: the toolkit with its windows, then Qt.
struct ToolkitSession::State {
    std::unique_ptr<QApplication> startedQt;  // none when a QApplication was there already
    std::unique_ptr<QtToolkit> toolkit;
};

ToolkitSession::ToolkitSession() : state_(std::make_unique<State>()) {
    if (theQtToolkit != nullptr) throw std::logic_error("the Qt toolkit is in use already");
    if (QApplication::instance() == nullptr) {
        const FontConfigurationWarmUp fonts;
        state_->startedQt = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    state_->toolkit = std::make_unique<QtToolkit>();
    theQtToolkit = state_->toolkit.get();
    installToolkit(theQtToolkit);
}

ToolkitSession::~ToolkitSession() {
    Application->DestroyComponents();
    installToolkit(nullptr);
    theQtToolkit = nullptr;
    state_.reset();
}

QWidget* formWidget(const TForm& form) {
    return theQtToolkit != nullptr ? theQtToolkit->windowOf(form) : nullptr;
}
