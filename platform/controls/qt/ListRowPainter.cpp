/*
 * Draws list rows made of one icon and one line of text, and hands every other row to the style's
 * own item drawing. For a plain row the order is background panel, icon, text, focus frame, since
 * each is painted over the one before. The text is laid out once: that layout is drawn if it fits,
 * and otherwise gives way to a shortened string. Shortened strings are kept between paints in
 * mutable members that the const methods update, so one painter must not paint from two threads at
 * once.
 */
#include "platform/controls/qt/ListRowPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// A list holds so many cut names at most before it forgets them: a folder of long names
// scrolled through would otherwise keep every one.
constexpr qsizetype elisionsKept = 512;

const QStyle& styleOf(const QStyleOptionViewItem& row) {
    return *(row.widget != nullptr ? row.widget->style() : QApplication::style())->proxy();
}

// Disabled is tested first, so a disabled row keeps the disabled colours even in an active window.
QPalette::ColorGroup colourGroupOf(const QStyleOptionViewItem& row) {
    if (!(row.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return row.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

void ListRowPainter::paint(QPainter& painter, const QStyleOptionViewItem& row) const {
    const QStyle& style = styleOf(row);
    if (!isPlainRow(row)) {
        style.drawControl(QStyle::CE_ItemViewItem, &row, &painter, row.widget);
        return;
    }
    // setClipRect replaces the painter's clip, so the caller's state is saved here and restored
    // once the focus frame is drawn.
    painter.save();
    painter.setClipRect(row.rect);
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &row, &painter, row.widget);

    // The icon's column has this margin on both sides: with a margin of 3 and a 16-pixel icon it
    // is 22 wide, and the text's area starts 22 pixels from the row's left edge.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, &row, row.widget) + 1;
    const QRect decoration(row.rect.left(), row.rect.top(), row.decorationSize.width() + 2 * margin,
                           row.rect.height());
    QIcon::Mode mode = QIcon::Normal;
    if (!(row.state & QStyle::State_Enabled))
        mode = QIcon::Disabled;
    else if (row.state & QStyle::State_Selected)
        mode = QIcon::Selected;
    row.icon.paint(
        &painter,
        QStyle::alignedRect(row.direction, row.decorationAlignment, row.decorationSize, decoration),
        row.decorationAlignment, mode, row.state & QStyle::State_Open ? QIcon::On : QIcon::Off);

    if (!row.text.isEmpty()) {
        const QRect display(decoration.right() + 1, row.rect.top(),
                            row.rect.width() - decoration.width(), row.rect.height());
        drawText(painter, row, display);
    }

    // The frame is drawn around the text's own rectangle, which the style works out for this
    // one row.
    if (row.state & QStyle::State_HasFocus) {
        // The base class's assignment copies the shared fields (rectangle, state, palette,
        // direction) but keeps the frame option's own type, by which styles recognise it.
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(row);
        frame.rect = style.subElementRect(QStyle::SE_ItemViewItemFocusRect, &row, row.widget);
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group =
            row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        frame.backgroundColor = row.palette.color(
            group, row.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, row.widget);
    }
    painter.restore();
}

// A row the style would lay out as an icon on the left of one line of left-aligned text.
bool ListRowPainter::isPlainRow(const QStyleOptionViewItem& row) {
    constexpr QStyleOptionViewItem::ViewItemFeatures unexpected =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator;
    // A row without an icon, or with an empty decoration size, goes to the style, because paint()
    // always sets aside the icon's column.
    const bool hasIcon = row.features & QStyleOptionViewItem::HasDecoration &&
                         !QRect(QPoint(), row.decorationSize).isEmpty();
    return hasIcon && !(row.features & unexpected) && !(row.state & QStyle::State_Editing) &&
           row.decorationPosition == QStyleOptionViewItem::Left &&
           row.direction == Qt::LeftToRight &&
           (row.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft &&
           !row.text.contains(QChar::LineSeparator);
}

void ListRowPainter::drawText(QPainter& painter, const QStyleOptionViewItem& row,
                              const QRect& display) const {
    const QStyle& style = styleOf(row);
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, row.widget) + 1;
    QTextOption option;
    // ManualWrap breaks only at line separators, which isPlainRow() has ruled out, so the single
    // line created below holds the whole text even when it is wider than the row.
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(row.direction);
    option.setAlignment(QStyle::visualAlignment(row.direction, row.displayAlignment));
    QTextLayout layout(row.text, row.font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    const int widest = display.width() - 2 * margin;
    line.setLineWidth(widest);
    line.setPosition({});
    layout.endLayout();

    const qreal textWidth = line.naturalTextWidth();
    // Rounding up keeps a fitting text from being cut: 50.3 wide with a margin of 3 gives 57, and
    // 51 once the margins are off again. A text 120 wide in a 100-pixel area is bounded to 100,
    // which leaves 94, so it is cut.
    const QSize textSize(static_cast<int>(std::ceil(textWidth)) + 2 * margin,
                         static_cast<int>(std::ceil(line.height())));
    const QRect textRect = row.showDecorationSelected
                               ? display
                               : QStyle::alignedRect(row.direction, row.displayAlignment,
                                                     textSize.boundedTo(display.size()), display);
    const QRect lineRect = textRect.adjusted(margin, 0, -margin, 0);
    const QSizeF bounds(std::max<qreal>(lineRect.width(), textWidth), line.height());
    const QPointF at =
        QStyle::alignedRect(row.direction, row.displayAlignment, bounds.toSize(), lineRect)
            .topLeft();

    painter.setPen(row.palette.color(colourGroupOf(row), row.state & QStyle::State_Selected
                                                             ? QPalette::HighlightedText
                                                             : QPalette::Text));
    if (textWidth <= lineRect.width()) {
        line.draw(&painter, at);
        return;
    }
    // drawText at a point takes the baseline, hence the added ascent, and uses the painter's font,
    // which the layout did not need.
    painter.save();
    painter.setFont(row.font);
    painter.drawText(QPointF(at.x() + line.x(), at.y() + line.ascent()),
                     elided(row, lineRect.width()));
    painter.restore();
}

// The reference points into the cache, so it holds only until the next call, which may insert or
// clear. A new font or width empties the cache, as does reaching the limit, even if the text asked
// for is in it.
const QString& ListRowPainter::elided(const QStyleOptionViewItem& row, int width) const {
    if (!metrics_ || elisionFont_ != row.font || elisionWidth_ != width ||
        elisions_.size() >= elisionsKept) {
        // Tested before elisionFont_ is overwritten, or a changed font would go unnoticed; a
        // change of width alone keeps the metrics.
        if (!metrics_ || elisionFont_ != row.font) metrics_.emplace(row.font);
        elisionFont_ = row.font;
        elisionWidth_ = width;
        elisions_.clear();
    }
    auto found = elisions_.find(row.text);
    if (found == elisions_.end())
        found =
            elisions_.insert(row.text, metrics_->elidedText(row.text, row.textElideMode, width));
    return found.value();
}
