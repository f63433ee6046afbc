#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <optional>

class QPainter;
class QStyleOptionViewItem;

// Paints a list row of an icon and one line of text as the style paints a view item, laying
// its text out once: the style lays it out anew to place the icon, to place the text, to draw
// it and to frame it, which is most of what painting a list costs. The rows it does not
// expect (other layouts, several lines) it leaves to the style.
class ListRowPainter {
public:
    // `row` as QStyledItemDelegate fills it in for the item it paints.
    void paint(QPainter& painter, const QStyleOptionViewItem& row) const;

private:
    static bool isPlainRow(const QStyleOptionViewItem& row);
    void drawText(QPainter& painter, const QStyleOptionViewItem& row, const QRect& display) const;
    const QString& elided(const QStyleOptionViewItem& row, int width) const;

    // The cut names of the rows too narrow for them, for the font and width they were cut to;
    // a list shows the same few again each time it scrolls or repaints.
    mutable std::optional<QFontMetrics> metrics_;
    mutable QFont elisionFont_;
    mutable int elisionWidth_ = -1;
    mutable QHash<QString, QString> elisions_;
};
