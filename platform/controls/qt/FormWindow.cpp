#include "platform/controls/qt/FormWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/ControlViews.h"
#include "platform/controls/qt/FileControlViews.h"
#include "platform/controls/qt/QtStyling.h"

namespace {

// How long a window manager may take to frame a new window before it is centred again.
constexpr int frameWaitMs = 300;

// Builds the widgets of a form's controls into the form's window, each inside the widget of
// its parent control, and knows afterwards which widget shows which control.
class WidgetBuilder final : public ControlVisitor {
public:
    explicit WidgetBuilder(QWidget* window) : parent_(window) {}

    void visit(TForm& form) override { buildControlsOf(form, parent_); }
    void visit(TPanel& panel) override {
        auto* view = new PanelView(panel, parent_);
        record(panel, view);
        buildControlsOf(panel, view->clientArea());
    }
    void visit(TLabel& label) override { record(label, new LabelView(label, parent_)); }
    void visit(TEdit& edit) override { record(edit, (new EditView(edit, parent_))->outer()); }
    void visit(TSpeedButton& button) override {
        record(button, new SpeedButtonView(button, parent_));
    }
    void visit(TDriveComboBox& drives) override {
        recordPlaced(drives, createDriveComboView(drives, parent_));
    }
    void visit(TDirectoryListBox& folders) override {
        recordPlaced(folders, createDirectoryListView(folders, parent_));
    }
    void visit(TFileListBox& files) override {
        recordPlaced(files, createFileListView(files, parent_));
    }

    // The widget that takes the focus for a control, or null when it takes none.
    QWidget* focusTarget(const TControl& control) const {
        const auto found = widgets_.find(&control);
        if (found == widgets_.end()) return nullptr;
        QWidget* target = found->second->focusProxy() ? found->second->focusProxy() : found->second;
        return (target->focusPolicy() & Qt::TabFocus) != 0 ? target : nullptr;
    }

private:
    void buildControlsOf(TWinControl& control, QWidget* clientArea) {
        QWidget* const outer = std::exchange(parent_, clientArea);
        for (TControl* child : control.Controls()) child->Accept(*this);
        parent_ = outer;
    }

    void record(const TControl& control, QWidget* widget) { widgets_[&control] = widget; }
    void recordPlaced(const TControl& control, QWidget* widget) {
        applyBounds(*widget, control);
        record(control, widget);
    }

    QWidget* parent_;
    std::unordered_map<const TControl*, QWidget*> widgets_;
};

// The local files of a drag, byte for byte as the system names them: read from the URI list
// itself, since a name that is not UTF-8 would not survive a QString.
std::vector<std::string> droppedFiles(const QMimeData& data) {
    std::vector<std::string> files;
    for (QByteArray line : data.data("text/uri-list").split('\n')) {
        line = line.trimmed();
        if (!line.startsWith("file://")) continue;
        const qsizetype pathStart = line.indexOf('/', 7);  // after "file://" and any host
        if (pathStart < 0) continue;
        files.push_back(QByteArray::fromPercentEncoding(line.mid(pathStart)).toStdString());
    }
    return files;
}

Qt::WindowFlags flagsFor(TFormBorderStyle style) {
    if (style == TFormBorderStyle::bsToolWindow)
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    return Qt::Window;
}

}  // namespace

FormWindow::FormWindow(TForm& form) : form_(form) {
    setAutoFillBackground(true);
    changed(ControlChange::Appearance);
    WidgetBuilder builder(this);
    form_.Accept(builder);
    for (const TControl* stop : form_.TabStops()) {
        QWidget* target = builder.focusTarget(*stop);
        if (target == nullptr) continue;
        focusTargets_[stop] = target;
        if (firstInTabOrder_ == nullptr) firstInTabOrder_ = target;
    }
    // Alt and Escape are the form's whichever of its widgets has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    connect(new QShortcut(Qt::Key_F5, this), &QShortcut::activated, this,
            [this] { guardEvent([this] { rereadFileControls(form_); }); });
    form_.SetView(this);
    if (form_.OnDropFiles) acceptFileDrops();
}

FormWindow::~FormWindow() { form_.SetView(nullptr); }

void FormWindow::present() {
    if (shownBefore_) {
        show();
        raise();
        activateWindow();
        return;
    }
    shownBefore_ = true;
    placeForFirstShow();
    show();
    activateWindow();
    QTimer::singleShot(frameWaitMs, this, [this] {
        if (centring_) centring_->centreIfFramed();
    });
}

void FormWindow::placeForFirstShow() {
    if (form_.Position() == TPosition::poDesktopCenter) {
        FrameCentring::centre(*this);
        centring_ = new FrameCentring(*this);
    } else {
        move(form_.Left(), form_.Top());
    }
    if (firstInTabOrder_ != nullptr) firstInTabOrder_->setFocus();
}

void FormWindow::changed(ControlChange /*change*/) {
    setWindowTitle(QString::fromStdString(form_.Caption()));
    applyControl(*this, form_);
    const Qt::WindowFlags flags = flagsFor(form_.BorderStyle());
    if (windowFlags() != flags) {
        const bool wasVisible = isVisible();
        setWindowFlags(flags);  // which hides the window
        if (wasVisible) show();
    }
    const QSize client(form_.ClientWidth(), form_.ClientHeight());
    if (form_.AutoSize() || form_.BorderStyle() != TFormBorderStyle::bsSizeable) {
        setFixedSize(client);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    }
}

FrameCentring::FrameCentring(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

void FrameCentring::centre(QWidget& window) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

void FrameCentring::centreIfFramed() {
    if (window_.frameGeometry().size() == window_.size()) return;
    window_.removeEventFilter(this);
    centre(window_);
    deleteLater();
}

bool FrameCentring::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::Move) centreIfFramed();
    if (event->type() == QEvent::WindowActivate) {
        centreIfFramed();
        window_.removeEventFilter(this);
        deleteLater();
    }
    return false;
}

// The window counts as activated once it has the focus, or once it shows other than
// minimised: a window manager may never give a new window the focus (as some Wayland
// compositors don't), and the program must not wait for the player's click to be ready.
bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::WindowActivate:
            activate();
            break;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            activateOnceShownNormally();
            break;
        case QEvent::WindowDeactivate:
            guardEvent([this] { form_.ShowAccessKeys(false); });
            break;
        default:
            break;
    }
    return handled;
}

// After the showing has finished, so that its handler finds the window up.
void FormWindow::activateOnceShownNormally() {
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isMinimized()) activate();
    });
}

// Tab and Shift+Tab follow the form's tab order round the window.
bool FormWindow::focusNextPrevChild(bool next) {
    const TControl* from = nullptr;
    for (const auto& [control, target] : focusTargets_) {
        if (target == focusWidget() || target->isAncestorOf(focusWidget())) from = control;
    }
    const TControl* to = form_.NextTabStop(from, next);
    const auto found = focusTargets_.find(to);
    if (found == focusTargets_.end()) return false;
    found->second->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FormWindow::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    return formKey(*static_cast<QKeyEvent*>(event));
}

// Holding Alt shows the access keys, Alt with a letter clicks its button, Escape is the
// form's; true when the key was taken. A key press of Alt with a letter may bring no text,
// and then the key's own letter stands for it.
bool FormWindow::formKey(const QKeyEvent& key) {
    bool taken = false;
    if (key.key() == Qt::Key_Alt) {
        const bool held = key.type() == QEvent::KeyPress;
        guardEvent([&] { form_.ShowAccessKeys(held); });
        return false;
    }
    if (key.type() != QEvent::KeyPress) return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier) {
        QString character = key.text();
        if (character.isEmpty() && key.key() < 0x10000) character = QChar(key.key());
        if (character.isEmpty()) return false;
        guardEvent([&] { taken = form_.AccessKey(character.toStdString()); });
    } else if (modifiers == Qt::NoModifier && key.key() == Qt::Key_Escape) {
        guardEvent([&] { taken = form_.Escape(); });
    }
    return taken;
}

// The model decides whether the window goes: it hides it itself when OnClose let it close.
// Once the application is ending no close handler runs.
void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!Application->Terminated()) guardEvent([this] { form_.Close(); });
}

// The window takes a drop wherever it lands: none of its controls takes one of its own (a
// read-only field would refuse it, and so refuse it for the window).
void FormWindow::acceptFileDrops() {
    for (QWidget* child : findChildren<QWidget*>()) child->setAcceptDrops(false);
    setAcceptDrops(true);
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
    draggedFiles_ = droppedFiles(*event->mimeData());
    bool taken = false;
    guardEvent([&] { taken = form_.AcceptsDrop(draggedFiles_); });
    if (!taken || (event->possibleActions() & Qt::CopyAction) == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The files are those the drag brought in: a source may no longer answer for them once it has
// seen the drop. They are taken once the drop is over, so that a box that tells of a failed
// copy does not hold up the program they came from, which waits for the drop's end.
void FormWindow::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    toolkit().post([window = QPointer<FormWindow>(this), files = std::move(draggedFiles_)] {
        if (window) window->form_.DropFiles(files);
    });
}

bool FormWindow::isMainWindow() const { return Application->MainForm() == &form_; }

namespace {

// Qt reports no window as modal: a modal one says so, so that a screen reader keeps to it.
class FormWindowAccessible final : public QAccessibleWidget {
public:
    explicit FormWindowAccessible(FormWindow* window)
        : QAccessibleWidget(window,
                            window->isMainWindow() ? QAccessible::Window : QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

}  // namespace

QAccessibleInterface* formWindowAccessible(const QString& /*className*/, QObject* object) {
    auto* window = dynamic_cast<FormWindow*>(object);
    return window != nullptr ? new FormWindowAccessible(window) : nullptr;
}

void FormWindow::activate() {
    guardEvent([this] { form_.Activate(); });
}
