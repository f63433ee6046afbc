#include "platform/controls/qt/FormWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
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

// Where no window manager manages the window, nothing ever reports it as activated, so its
// first showing counts as its activation once this time has passed.
constexpr int activationFallbackMs = 300;

// Under a window manager the activation waits for the focus, which may come late or never
// (focus-stealing prevention, the user switched away, the window is minimised). Qt's
// offscreen platform has none, and an X server without one never frames the window.
bool managedByWindowManager(const QWidget& window) {
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return false;
    if (platform == "xcb") return window.frameGeometry() != window.geometry();
    return true;
}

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

    // The widgets that take the focus by Tab, in the controls' tab order: each windowed
    // control's own controls follow it, ordered by TabOrder and then by creation.
    std::vector<QWidget*> tabOrder(const TWinControl& root) const {
        std::vector<QWidget*> order;
        appendTabOrder(root, order);
        return order;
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

    void appendTabOrder(const TWinControl& parent, std::vector<QWidget*>& order) const {
        std::vector<const TWinControl*> windowed;
        for (const TControl* child : parent.Controls()) {
            if (const auto* control = dynamic_cast<const TWinControl*>(child))
                windowed.push_back(control);
        }
        std::stable_sort(windowed.begin(), windowed.end(),
                         [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
        for (const TWinControl* control : windowed) {
            if (QWidget* widget = focusTarget(*control)) order.push_back(widget);
            appendTabOrder(*control, order);
        }
    }

    QWidget* focusTarget(const TControl& control) const {
        const auto found = widgets_.find(&control);
        if (found == widgets_.end()) return nullptr;
        QWidget* target = found->second->focusProxy() ? found->second->focusProxy() : found->second;
        return (target->focusPolicy() & Qt::TabFocus) != 0 ? target : nullptr;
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
    const std::vector<QWidget*> order = builder.tabOrder(form_);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    if (!order.empty()) firstInTabOrder_ = order.front();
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
    QTimer::singleShot(activationFallbackMs, this, [this] {
        if (centring_) centring_->centreIfFramed();
        if (isVisible() && !managedByWindowManager(*this)) activate();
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

bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) activate();
    return handled;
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
