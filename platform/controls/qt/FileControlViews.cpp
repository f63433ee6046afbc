#include "platform/controls/qt/FileControlViews.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/qt/FileControlIcons.h"
#include "platform/controls/qt/QtStyling.h"

namespace {

QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A tooltip takes text that looks like markup for rich text; a name or a replay's player named
// "<img src=x>" shows as typed, line by line.
QString plainTooltip(const std::string& text) {
    return Qt::convertFromPlainText(toQString(text), Qt::WhiteSpacePre);
}

const QIcon& pictureOf(RowPicture picture) {
    return picture == RowPicture::File ? fileIcon() : folderIcon(picture == RowPicture::OpenFolder);
}

// A list control's rows, asked for where the control keeps them: a folder of 100,000 files is
// not copied, and only the rows on screen are ever asked for.
class ListRowsModel : public QAbstractListModel {
public:
    ListRowsModel(const TListControl& control, QObject* parent)
        : QAbstractListModel(parent), control_(control) {}

    // The control's rows are already new; the view forgets everything it knew of the old.
    void reload() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : control_.RowCount();
    }

    // A row the control does not have (an index kept from before a change) shows nothing:
    // painting must not throw into Qt's event loop.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= control_.RowCount()) return {};
        switch (role) {
            case Qt::DisplayRole:
                return toQString(control_.Row(index.row()).text);
            case Qt::DecorationRole:
                return pictureOf(control_.Row(index.row()).picture);
            case Qt::AccessibleDescriptionRole: {
                std::string description;
                guardEvent([&] { description = control_.RowDescription(index.row()); });
                return toQString(description);
            }
            default:
                return {};
        }
    }

private:
    const TListControl& control_;
};

// The style's own rows, of the control's item height, indented as the control says.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const TListControl& control, QObject* parent)
        : QStyledItemDelegate(parent), control_(control) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        row.rect.setLeft(option.rect.left() + indentOf(index));
        QStyledItemDelegate::paint(painter, row, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + indentOf(index),
                control_.ItemHeight()};
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
        // It may read the row's file: what fails there is the program's to show.
        std::string text;
        guardEvent(
            [&] { text = control_.RowTooltip(index.row(), sizeHint(option, index).width()); });
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), plainTooltip(text), view,
                               view->visualRect(index));
        return true;
    }

private:
    int indentOf(const QModelIndex& index) const {
        return index.row() < control_.RowCount() ? control_.Row(index.row()).indent : 0;
    }

    const TListControl& control_;
};

std::optional<ListKey> listKeyOf(int key) {
    switch (key) {
        case Qt::Key_Up:
            return ListKey::Up;
        case Qt::Key_Down:
            return ListKey::Down;
        case Qt::Key_Home:
            return ListKey::Home;
        case Qt::Key_End:
            return ListKey::End;
        case Qt::Key_PageUp:
            return ListKey::PageUp;
        case Qt::Key_PageDown:
            return ListKey::PageDown;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ListKey::Enter;
        default:
            return std::nullopt;
    }
}

// Shows a list control's rows and selection, and forwards the keys, the clicks and its size
// to the control.
class ListView : public QListView, public ControlView {
public:
    ListView(TListControl& control, QWidget* parent)
        : QListView(parent), control_(control), model_(new ListRowsModel(control, this)) {
        setModel(model_);
        setItemDelegate(new RowDelegate(control, this));
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        applyAppearance();
        showSelection();
        control_.SetView(this);
    }

    ~ListView() override { control_.SetView(nullptr); }

    // Puts the view, in its bevel when it has one, at the control's bounds.
    QWidget* place() {
        placed_ = wrapInBevel(this, control_.BevelKind());
        applyBounds(*placed_, control_);
        return placed_;
    }

    void changed(ControlChange change) override {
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

    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        control_.SetViewSize(viewport()->width(),
                             viewport()->height() / std::max(1, control_.ItemHeight()));
    }

    void keyPressEvent(QKeyEvent* event) override {
        bool taken = false;
        if (const std::optional<ListKey> key = listKeyOf(event->key()))
            guardEvent([&] { taken = control_.KeyDown(*key); });
        else if (!event->text().isEmpty() && event->modifiers() == Qt::NoModifier)
            guardEvent([&] { taken = control_.TypeCharacter(event->text().toStdString()); });
        if (!taken) QListView::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        const int row = indexAt(event->position().toPoint()).row();
        if (event->button() == Qt::LeftButton && row >= 0)
            guardEvent([this, row] { control_.Click(row); });
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const int row = indexAt(event->position().toPoint()).row();
        if (event->button() == Qt::LeftButton && row >= 0)
            guardEvent([this, row] { control_.DoubleClick(row); });
    }

    void mouseMoveEvent(QMouseEvent* /*event*/) override {}
    void mouseReleaseEvent(QMouseEvent* /*event*/) override {}

private:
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
        setIconSize({control_.IconSide(), control_.IconSide()});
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
        const int row = control_.SelectedRow();
        if (row < 0 || row >= model_->rowCount({})) {
            selectionModel()->clear();
            return;
        }
        const QModelIndex index = model_->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }

    TListControl& control_;
    ListRowsModel* model_;
    QWidget* placed_ = this;
};

class DriveComboView : public QComboBox, public ControlView {
public:
    DriveComboView(TDriveComboBox& control, QWidget* parent)
        : QComboBox(parent), control_(control) {
        for (const TDriveComboBox::Item& item : control_.Items())
            addItem(driveIcon(item.kind), toQString(item.text));
        applyControl(*this, control_);
        setCurrentIndex(control_.ItemIndex());
        connect(this, &QComboBox::activated, this,
                [this](int row) { guardEvent([this, row] { control_.Pick(row); }); });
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
    TDriveComboBox& control_;
    QWidget* placed_ = this;
};

}  // namespace

QWidget* createDriveComboView(TDriveComboBox& control, QWidget* parent) {
    return (new DriveComboView(control, parent))->place();
}

QWidget* createDirectoryListView(TDirectoryListBox& control, QWidget* parent) {
    return (new ListView(control, parent))->place();
}

QWidget* createFileListView(TFileListBox& control, QWidget* parent) {
    return (new ListView(control, parent))->place();
}
