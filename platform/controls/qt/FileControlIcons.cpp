/*
 * Paints the drive, folder and file pictures with QPainter and keeps each finished icon in a
 * function-local static, so later calls return a reference to the same one. A request runs through
 * paintedIcon to addPixmaps, which calls one paint function per pixmap size; those functions know
 * only grid units and share the painter's current pen and brush. Since pixmaps are made on the
 * first request, that request must come from the GUI thread once the application object exists.
 */
#include "platform/controls/qt/FileControlIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace {

// Every picture is drawn on a grid of 16 × 16 units, and the file's also on one of 12 × 12 for
// short rows; outlines run along the middle of a unit so that they fall on whole pixels.
using Painting = void (*)(QPainter&);

// Adds the picture at one and two pixels per unit, so side 16 gives pixmaps of 16 and 32 pixels.
// The painter's scale lets the same coordinates serve both.
void addPixmaps(QIcon& icon, int side, Painting paint) {
    for (const int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter, and so the drawing, before the icon takes the
            // pixmap.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            paint(painter);
        }
        icon.addPixmap(pixmap);
    }
}

QIcon paintedIcon(Painting paint) {
    QIcon icon;
    addPixmaps(icon, 16, paint);
    return icon;
}

// Pen and brush stay set until changed, so shapes drawn afterwards share them.
void outlined(QPainter& painter, const QColor& outline, const QBrush& fill) {
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
}

// With its outline the box covers 7 units from top: at 5 it spans 5 to 12.
void paintDriveBox(QPainter& painter, qreal top) {
    QLinearGradient metal(0, top, 0, top + 6);
    metal.setColorAt(0, QColor(0xe4, 0xe4, 0xe4));
    metal.setColorAt(1, QColor(0x9c, 0x9c, 0x9c));
    outlined(painter, QColor(0x50, 0x50, 0x50), metal);
    painter.drawRect(QRectF(1.5, top + 0.5, 13, 6));
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.drawLine(QPointF(3.5, top + 4.5), QPointF(8.5, top + 4.5));
    painter.fillRect(QRectF(11, top + 3, 2, 2), QColor(0x2c, 0xc0, 0x2c));
}

void paintFixedDrive(QPainter& painter) { paintDriveBox(painter, 5); }

void paintNetworkDrive(QPainter& painter) {
    // Three units higher than the fixed drive, the box ends at 9, where the cable starts.
    paintDriveBox(painter, 2);
    painter.setPen(QPen(QColor(0x2f, 0x8f, 0x2f), 1.5));
    painter.drawLine(QPointF(8, 9), QPointF(8, 13));
    painter.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5));
}

void paintFloppy(QPainter& painter) {
    outlined(painter, QColor(0x1e, 0x32, 0x62), QColor(0x3a, 0x5f, 0xa8));
    painter.drawRect(QRectF(2.5, 1.5, 11, 13));
    outlined(painter, QColor(0x50, 0x50, 0x50), QColor(0xcc, 0xcc, 0xcc));
    painter.drawRect(QRectF(5.5, 1.5, 5, 4));
    outlined(painter, QColor(0x1e, 0x32, 0x62), Qt::white);
    painter.drawRect(QRectF(4.5, 8.5, 7, 6));
}

void paintDisc(QPainter& painter) {
    outlined(painter, QColor(0x70, 0x70, 0x80), QColor(0xe2, 0xe2, 0xea));
    painter.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xa8, 0xd0, 0xff));
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock: the glint
    // runs from 20 to 70 degrees. The hub, drawn later, covers its tip.
    painter.drawPie(QRectF(2, 2, 12, 12), 20 * 16, 50 * 16);
    outlined(painter, QColor(0x70, 0x70, 0x80), Qt::white);
    painter.drawEllipse(QPointF(8, 8), 2, 2);
}

void paintMemoryChip(QPainter& painter) {
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (const qreal y : {5.5, 8.5, 11.5}) {
        painter.drawLine(QPointF(1, y), QPointF(3.5, y));
        painter.drawLine(QPointF(12.5, y), QPointF(15, y));
    }
    // Drawn after the pins, so the body covers their inner ends at 3.5 and 12.5.
    outlined(painter, QColor(0x17, 0x40, 0x20), QColor(0x2f, 0x7d, 0x3a));
    painter.drawRect(QRectF(3.5, 3.5, 9, 10));
}

const QColor folderOutline(0xa0, 0x78, 0x18);

void paintClosedFolder(QPainter& painter) {
    outlined(painter, folderOutline, QColor(0xe8, 0xbc, 0x48));
    painter.drawRect(QRectF(1.5, 3.5, 5, 2));
    outlined(painter, folderOutline, QColor(0xf4, 0xcc, 0x5c));
    painter.drawRect(QRectF(1.5, 5.5, 13, 8));
}

void paintOpenFolder(QPainter& painter) {
    outlined(painter, folderOutline, QColor(0xd8, 0xa8, 0x38));
    painter.drawRect(QRectF(1.5, 3.5, 5, 2));
    painter.drawRect(QRectF(1.5, 5.5, 12, 8));
    // The slanted front goes over the back and meets its lower corners at 1.5 and 13.5.
    outlined(painter, folderOutline, QColor(0xf8, 0xdc, 0x78));
    painter.drawPolygon(QPolygonF(
        {QPointF(4.5, 8.5), QPointF(15.5, 8.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
}

void paintPage(QPainter& painter, qreal side) {
    // Rounding the fold down to a whole unit keeps the edges on half units: side 16 gives fold 3
    // and edges 3.5 and 12.5, side 12 gives fold 2 and edges 2.5 and 9.5.
    const qreal fold = std::floor(side * 3 / 16), left = fold + 0.5, right = side - left;
    outlined(painter, QColor(0x70, 0x70, 0x70), Qt::white);
    painter.drawPolygon(
        QPolygonF({QPointF(left, 0.5), QPointF(right - fold, 0.5), QPointF(right, fold + 0.5),
                   QPointF(right, side - 0.5), QPointF(left, side - 0.5)}));
    painter.drawPolyline(QPolygonF({QPointF(right - fold, 0.5), QPointF(right - fold, fold + 0.5),
                                    QPointF(right, fold + 0.5)}));
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
    // Text lines start below the fold and stop short of the bottom edge: four at side 16 (6.5 to
    // 12.5), three at side 12 (5.5 to 9.5).
    for (qreal y = fold + 3.5; y < side - 2; y += 2)
        painter.drawLine(QPointF(left + 2, y), QPointF(right - 2, y));
}

void paintFile(QPainter& painter) { paintPage(painter, 16); }
void paintSmallFile(QPainter& painter) { paintPage(painter, 12); }

}  // namespace

// Each kind is painted when a drive of it first shows: most machines have fixed drives only.
const QIcon& driveIcon(sys::DriveKind kind) {
    switch (kind) {
        case sys::DriveKind::Removable: {
            static const QIcon removable = paintedIcon(paintFloppy);
            return removable;
        }
        case sys::DriveKind::Remote: {
            static const QIcon remote = paintedIcon(paintNetworkDrive);
            return remote;
        }
        case sys::DriveKind::CdRom: {
            static const QIcon cdRom = paintedIcon(paintDisc);
            return cdRom;
        }
        case sys::DriveKind::RamDisk: {
            static const QIcon ramDisk = paintedIcon(paintMemoryChip);
            return ramDisk;
        }
        // Fixed leaves the switch for the icon below, as would a value with no case here.
        case sys::DriveKind::Fixed:
            break;
    }
    static const QIcon fixed = paintedIcon(paintFixedDrive);
    return fixed;
}

// The first call paints both icons, whichever state it asks for.
const QIcon& folderIcon(bool open) {
    static const QIcon openFolder = paintedIcon(paintOpenFolder);
    static const QIcon closedFolder = paintedIcon(paintClosedFolder);
    return open ? openFolder : closedFolder;
}

const QIcon& fileIcon() {
    // The lambda adds the 12-unit drawing before the constant is set, so the icon holds 12, 16, 24
    // and 32 pixels and short rows get their own drawing, not a shrunken one.
    static const QIcon file = [] {
        QIcon icon = paintedIcon(paintFile);
        addPixmaps(icon, 12, paintSmallFile);
        return icon;
    }();
    return file;
}
