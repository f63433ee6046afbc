#include "platform/controls/qt/QtToolkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/FormWindow.h"
#include "platform/controls/qt/QtStyling.h"
#include "platform/controls/qt/SessionWatch.h"

namespace {

class QtToolkit final : public Toolkit {
public:
    QtToolkit() : sessionWatch_([] { guardEvent([] { Application->Terminate(); }); }) {
        // The application decides when it ends, not the last window.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void showForm(TForm& form) override { windowFor(form).present(); }

    void hideForm(TForm& form) override {
        if (FormWindow* window = windowOf(form)) window->hide();
    }

    void runModal(TForm& form) override {
        if (quitting_) return;
        FormWindow& window = windowFor(form);
        window.setWindowModality(Qt::ApplicationModal);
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
        windows_.erase(&form);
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

    void showMessage(const std::string& caption, const std::string& text) override {
        showBox(QMessageBox::NoIcon, caption, text);
    }

    void showError(const std::string& caption, const std::string& text) override {
        showBox(QMessageBox::Critical, caption, text);
    }

    FormWindow* windowOf(const TForm& form) const {
        const auto found = windows_.find(&form);
        return found == windows_.end() ? nullptr : found->second.get();
    }

private:
    FormWindow& windowFor(TForm& form) {
        std::unique_ptr<FormWindow>& window = windows_[&form];
        if (!window) window = std::make_unique<FormWindow>(form);
        return *window;
    }

    void runLoop(QEventLoop& loop) {
        if (quitting_) return;
        loops_.push_back(&loop);
        loop.exec(QEventLoop::DialogExec);
        std::erase(loops_, &loop);
        if (loops_.empty()) quitting_ = false;
    }

    // Without a parent, Qt centres the box on the screen.
    void showBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text) {
        if (quitting_) return;
        QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        box.show();
        runLoop(loop);
    }

    std::map<const TForm*, std::unique_ptr<FormWindow>> windows_;
    std::map<const TForm*, QEventLoop*> modalLoops_;
    std::vector<QEventLoop*> loops_;
    bool quitting_ = false;
    SessionWatch sessionWatch_;
};

// Qt lives as long as the process. Nothing of it is torn down at exit: by then Qt's own
// globals may be gone. The toolkit is only uninstalled, so that the forms, freed with the
// application object afterwards, no longer reach for their windows.
QtToolkit* theQtToolkit = nullptr;

void startQt() {
    static int argc = 1;
    static char name[] = "quillfen";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace

void useQtToolkit() {
    if (theQtToolkit != nullptr) return;
    if (QApplication::instance() == nullptr) startQt();
    theQtToolkit = new QtToolkit;
    installToolkit(theQtToolkit);
    std::atexit([] { installToolkit(nullptr); });
}

QWidget* formWidget(const TForm& form) {
    return theQtToolkit != nullptr ? theQtToolkit->windowOf(form) : nullptr;
}
