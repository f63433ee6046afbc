#include "platform/controls/qt/DesktopLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <system_error>

#include "platform/controls/qt/ReadableColours.h"

namespace {

// The icon's sizes, built into the program so that even an uninstalled build shows it. Images
// rather than pixmaps, which only the windows' thread may make.
QList<QImage> applicationIconSizes() {
    QList<QImage> sizes;
    for (const QFileInfo& size : QDir(":/icons").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        sizes.append(QImage(size.filePath() + "/" QUILLFEN_APP_ID ".png"));
    return sizes;
}

void showApplicationIcon(const QList<QImage>& sizes) {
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

DesktopLook::DesktopLook() {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFEN_APP_ID));
    QTimer::singleShot(0, &iconReceiver_, [this] { decodeIconOncePainted(200); });
    if (qtTexts_.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    useFusionInDesktopColours();
}

// Waits, a second at most (a window shown minimised is not painted), for a window shown a
// moment ago to be painted first, and no thread of this one runs while the windows are made:
// Qt forks then to look for the accessibility bus, and a thread busy at that moment can leave
// the child stuck.
void DesktopLook::decodeIconOncePainted(int checksLeft) {
    if (checksLeft > 0 && aWindowAwaitsItsFirstPaint()) {
        QTimer::singleShot(5, &iconReceiver_,
                           [this, checksLeft] { decodeIconOncePainted(checksLeft - 1); });
        return;
    }
    try {
        iconDecoder_ = std::thread([this] {
            QMetaObject::invokeMethod(
                &iconReceiver_, [sizes = applicationIconSizes()] { showApplicationIcon(sizes); },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        showApplicationIcon(applicationIconSizes());
    }
}

DesktopLook::~DesktopLook() {
    if (iconDecoder_.joinable()) iconDecoder_.join();
}
