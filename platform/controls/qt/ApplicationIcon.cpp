#include "platform/controls/qt/ApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <system_error>

namespace {

// The icon's sizes, built into the program so that even an uninstalled build shows it. Images
// rather than pixmaps, which only the windows' thread may make. Read as the PNGs they are:
// guessing the format loads every image plugin, which stay in memory (idle memory 0.2 MiB
// more: quillfen_window_bench --case "idle memory").
QList<QImage> iconSizes() {
    QList<QImage> sizes;
    for (const QFileInfo& size : QDir(":/icons").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QImageReader reader(size.filePath() + "/" QUILLFEN_APP_ID ".png", "png");
        reader.setAutoDetectImageFormat(false);
        sizes.append(reader.read());
    }
    return sizes;
}

void showIcon(const QList<QImage>& sizes) {
    QIcon icon;
    for (const QImage& size : sizes) icon.addPixmap(QPixmap::fromImage(size));
    QApplication::setWindowIcon(icon);
}

bool aWindowAwaitsItsFirstPaint() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::ranges::any_of(
        windows, [](const QWindow* window) { return window->isVisible() && !window->isExposed(); });
}

}  // namespace

ApplicationIcon::ApplicationIcon() {
    QTimer::singleShot(0, &receiver_, [this] { decodeOncePainted(200); });
}

ApplicationIcon::~ApplicationIcon() {
    if (decoder_.joinable()) decoder_.join();
}

// Waits, a second at most (a window shown minimised is not painted), for a window shown a
// moment ago to be painted first, and no thread of this one runs while the windows are made:
// Qt forks then to look for the accessibility bus, and a thread busy at that moment can leave
// the child stuck.
void ApplicationIcon::decodeOncePainted(int checksLeft) {
    if (checksLeft > 0 && aWindowAwaitsItsFirstPaint()) {
        QTimer::singleShot(5, &receiver_, [this, checksLeft] { decodeOncePainted(checksLeft - 1); });
        return;
    }
    try {
        decoder_ = std::thread([this] {
            QMetaObject::invokeMethod(
                &receiver_, [sizes = iconSizes()] { showIcon(sizes); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        showIcon(iconSizes());
    }
}
