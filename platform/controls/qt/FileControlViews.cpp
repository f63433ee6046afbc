#include "platform/controls/qt/FileControlViews.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPalette>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/qt/FileControlIcons.h"
#include "platform/controls/qt/ListRowPainter.h"
#include "platform/controls/qt/QtStyling.h"

namespace {

// How far each level of the folder list's path is indented, in pixels.
constexpr int levelIndent = 8;
constexpr int levelRole = Qt::UserRole;
// How long a list about to show waits for its folder's names: longer than a small folder
// takes, and short enough not to be felt when a big folder's come later.
constexpr std::chrono::milliseconds readPatience{5};

// The lists a window shows at once share one wait: the folder list and the file list of a big
// folder wait on the same read, and the second need not wait again once the first gave up.
std::chrono::milliseconds patienceLeft() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point waitEnds;
    const Clock::time_point now = Clock::now();
    if (now >= waitEnds + readPatience) waitEnds = now + readPatience;
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(waitEnds - now),
                    std::chrono::milliseconds::zero());
}

// The items of a list control, read where the control keeps them: a folder of 100,000 files is
// not copied, and only the rows on screen are ever asked for. Until the list first shows it has
// no rows and asks for no items, so that a window built ahead reads no folder before it shows.
template <typename Control>
class ControlItemsModel : public QAbstractListModel {
public:
    ControlItemsModel(const Control& control, QObject* parent)
        : QAbstractListModel(parent), control_(control) {}

    // The control's items are already new; the views forget everything they knew of the old.
    void reload() {
        beginResetModel();
        endResetModel();
    }

    void startListing() {
        if (listing_) return;
        listing_ = true;
        reload();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !listing_ ? 0 : static_cast<int>(control_.ShownItems().size());
    }

protected:
    // The item a row shows, or null for a row the control does not have (an index kept from
    // before a change): painting must not throw into Qt's event loop.
    using Item = std::remove_cvref_t<decltype(std::declval<Control>().ShownItems().front())>;
    const Item* itemAt(const QModelIndex& index) const {
        if (!index.isValid() || index.row() >= rowCount({})) return nullptr;
        return &control_.ShownItems()[index.row()];
    }

    const Control& control_;

private:
    bool listing_ = false;
};

class FolderItemsModel : public ControlItemsModel<TDirectoryListBox> {
public:
    using ControlItemsModel::ControlItemsModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const TDirectoryListBox::Item* item = itemAt(index);
        if (item == nullptr) return {};
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromUtf8(item->name.data(),
                                         static_cast<qsizetype>(item->name.size()));
            case Qt::DecorationRole:
                return folderIcon(item->open);
            case levelRole:
                return item->level;
            default:
                return {};
        }
    }
};

class FileItemsModel : public ControlItemsModel<TFileListBox> {
public:
    using ControlItemsModel::ControlItemsModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const std::string* name = itemAt(index);
        if (name == nullptr) return {};
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size()));
            case Qt::DecorationRole:
                return fileIcon();
            default:
                return {};
        }
    }
};

// Rows of the control's item height, indented by their level.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(std::function<int()> rowHeight, QObject* parent)
        : QStyledItemDelegate(parent), rowHeight_(std::move(rowHeight)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        row.rect.setLeft(option.rect.left() + indentOf(index));
        initStyleOption(&row, index);
        rowPainter_.paint(*painter, row);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + indentOf(index),
                rowHeight_()};
    }

    // A name the narrow list cuts shows whole in a tooltip; one that fits needs none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
        const int shownWidth =
            std::min(option.rect.right(), view->viewport()->width()) - option.rect.left() + 1;
        if (sizeHint(option, index).width() <= shownWidth) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                           view->visualRect(index));
        return true;
    }

private:
    static int indentOf(const QModelIndex& index) {
        return index.data(levelRole).toInt() * levelIndent;
    }

    std::function<int()> rowHeight_;
    ListRowPainter rowPainter_;
};

// A list that reads its control's items once it is about to show, or once its window is built
// ahead of its showing.
class LazyList {
public:
    virtual void startListing() = 0;

protected:
    ~LazyList() = default;
};

// Shows a list control's items, keeps the view's selection and the control's one entry in
// step, and reports a selection by the user.
template <typename Control, typename Model>
class ItemListView : public QListView, public ControlView, public LazyList {
public:
    ItemListView(Control& control, QWidget* parent)
        : QListView(parent), control_(control), model_(new Model(control, this)) {
        setModel(model_);
        setItemDelegate(new RowDelegate([&control] { return control.ItemHeight(); }, this));
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyAppearance();
        showSelection();
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { reportSelection(); });
        control_.SetView(this);
    }

    ~ItemListView() override { control_.SetView(nullptr); }

    // Puts the view, in its bevel when it has one, at the control's bounds.
    QWidget* place() {
        placed_ = wrapInBevel(this, control_.BevelKind());
        applyBounds(*placed_, control_);
        return placed_;
    }

    void changed(ControlChange change) override {
        const QScopedValueRollback following(followingControl_, true);
        switch (change) {
            case ControlChange::Appearance:
                applyAppearance();
                applyBounds(*placed_, control_);
                break;
            case ControlChange::Contents:
                model_->reload();
                showSelection();
                break;
            case ControlChange::Selection:
                showSelection();
                break;
        }
    }

protected:
    Control& control() { return control_; }

    // Qt would follow the row under a resting pointer at each step the list scrolls: it asks the
    // X server where the pointer is and repaints the row it leaves and the one it comes to,
    // though a row looks the same under the pointer. The list has no more rows to fetch.
    void verticalScrollbarValueChanged(int /*value*/) override {}

    // Qt repaints every row when the window becomes active or inactive, which changes nothing
    // in a list that looks the same either way.
    bool viewportEvent(QEvent* event) override {
        const bool activation =
            event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
        if (activation && palette().isEqual(QPalette::Active, QPalette::Inactive))
            return QAbstractScrollArea::viewportEvent(event);
        return QListView::viewportEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        repaintingOnlyTheCurrentRow([&] { QListView::focusInEvent(event); });
    }

    void focusOutEvent(QFocusEvent* event) override {
        repaintingOnlyTheCurrentRow([&] { QListView::focusOutEvent(event); });
    }

    void showEvent(QShowEvent* event) override {
        QListView::showEvent(event);
        startListing();
    }

    // Qt makes the first row current (the focus frame) when the list takes the focus with
    // nothing selected; stepping from there would skip it. The first step selects it instead.
    void keyPressEvent(QKeyEvent* event) override {
        const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
        if (step && event->modifiers() == Qt::NoModifier && control_.ItemIndex() < 0 &&
            !control_.ShownItems().empty()) {
            guardEvent([this] { control_.SetItemIndex(0); });
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    // A small folder's names are there before the list first paints, which then paints once.
    void startListing() override {
        const QScopedValueRollback following(followingControl_, true);
        guardEvent([this] { control_.ReadWithin(patienceLeft()); });
        model_->startListing();
        showSelection();
    }

    // Qt repaints the whole list, its frame and every row, when the list takes or loses the
    // focus, though only the current row can look different then (its focus frame).
    template <typename Handler>
    void repaintingOnlyTheCurrentRow(Handler handle) {
        const bool frameHeld = testAttribute(Qt::WA_UpdatesDisabled);
        const bool rowsHeld = viewport()->testAttribute(Qt::WA_UpdatesDisabled);
        setAttribute(Qt::WA_UpdatesDisabled);
        viewport()->setAttribute(Qt::WA_UpdatesDisabled);
        handle();
        setAttribute(Qt::WA_UpdatesDisabled, frameHeld);
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, rowsHeld);
        const QModelIndex current = currentIndex();
        if (current.isValid()) viewport()->update(visualRect(current));
    }

    void applyAppearance() {
        applyControl(*this, control_);
        lookTheSameWhenInactive();
        // The pictures come in 16 pixels, and in 12 for shorter rows.
        const int iconSide = control_.ItemHeight() < 16 ? 12 : 16;
        setIconSize({iconSide, iconSide});
        // The row height lives in the delegate; the view measures rows again.
        scheduleDelayedItemsLayout();
    }

    // As the system's list boxes, a list shows its selection alike whether its window is active
    // or not.
    void lookTheSameWhenInactive() {
        QPalette colours = palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            colours.setBrush(QPalette::Inactive, colourRole,
                             colours.brush(QPalette::Active, colourRole));
        }
        setPalette(colours);
    }

    void showSelection() {
        const int row = control_.ItemIndex();
        if (row < 0) {
            selectionModel()->clear();
            return;
        }
        const QModelIndex index = model_->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }

    void reportSelection() {
        if (followingControl_) return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        const int row = rows.isEmpty() ? -1 : rows.front().row();
        guardEvent([this, row] { control_.SetItemIndex(row); });
    }

    Control& control_;
    Model* model_;
    QWidget* placed_ = this;
    bool followingControl_ = false;
};

// A double click or the Enter key opens the entry; a single click or the arrow keys only
// select it.
class DirectoryListView : public ItemListView<TDirectoryListBox, FolderItemsModel> {
public:
    DirectoryListView(TDirectoryListBox& control, QWidget* parent) : ItemListView(control, parent) {
        connect(this, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { open(index.row()); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            open(control().ItemIndex());
            return;
        }
        ItemListView::keyPressEvent(event);
    }

private:
    void open(int row) {
        guardEvent([this, row] { control().OpenItem(row); });
    }
};

class FileListView : public ItemListView<TFileListBox, FileItemsModel> {
public:
    using ItemListView::ItemListView;
};

class DriveComboView : public QComboBox, public ControlView {
public:
    DriveComboView(TDriveComboBox& control, QWidget* parent)
        : QComboBox(parent), control_(control) {
        for (const TDriveComboBox::Item& item : control_.Items())
            addItem(driveIcon(item.kind),
                    QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        applyControl(*this, control_);
        setCurrentIndex(control_.ItemIndex());
        connect(this, &QComboBox::activated, this, [this](int index) { pick(index); });
        control_.SetView(this);
    }

    ~DriveComboView() override { control_.SetView(nullptr); }

    QWidget* place() {
        placed_ = wrapInBevel(this, control_.BevelKind());
        applyBounds(*placed_, control_);
        return placed_;
    }

    void changed(ControlChange change) override {
        if (change == ControlChange::Appearance) {
            applyControl(*this, control_);
            applyBounds(*placed_, control_);
        }
        setCurrentIndex(control_.ItemIndex());
    }

private:
    void pick(int index) {
        guardEvent([this, index] { control_.SetDrive(control_.Items().at(index).letter); });
        // A drive the list could not move to leaves the selector at the list's drive.
        setCurrentIndex(control_.ItemIndex());
    }

    TDriveComboBox& control_;
    QWidget* placed_ = this;
};

}  // namespace

QWidget* createDriveComboView(TDriveComboBox& control, QWidget* parent) {
    return (new DriveComboView(control, parent))->place();
}

QWidget* createDirectoryListView(TDirectoryListBox& control, QWidget* parent) {
    return (new DirectoryListView(control, parent))->place();
}

QWidget* createFileListView(TFileListBox& control, QWidget* parent) {
    return (new FileListView(control, parent))->place();
}

void listAhead(const QWidget& window) {
    for (QListView* list : window.findChildren<QListView*>()) {
        if (auto* lazy = dynamic_cast<LazyList*>(list)) lazy->startListing();
    }
}
