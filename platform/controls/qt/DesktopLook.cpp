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

#include "platform/controls/qt/QtStyling.h"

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

// Putting the icon on the windows takes a few milliseconds, which a window shown a moment ago
// would wait for before it is first painted: the icon waits for that paint instead, for a
// second at most (a window shown minimised is not painted). Nothing is left to do once
// `receiver` goes.
void showApplicationIconOncePainted(QObject* receiver, const QList<QImage>& sizes,
                                    int checksLeft = 200) {
    if (checksLeft == 0 || !aWindowAwaitsItsFirstPaint()) return showApplicationIcon(sizes);
    QTimer::singleShot(5, receiver, [receiver, sizes, checksLeft] {
        showApplicationIconOncePainted(receiver, sizes, checksLeft - 1);
    });
}

}  // namespace

DesktopLook::DesktopLook() {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFEN_APP_ID));
    try {
        iconDecoder_ = std::thread([this] {
            QMetaObject::invokeMethod(
                &iconReceiver_,
                [this, sizes = applicationIconSizes()] {
                    showApplicationIconOncePainted(&iconReceiver_, sizes);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        showApplicationIcon(applicationIconSizes());
    }
    if (qtTexts_.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    useFusionInDesktopColours();
}

DesktopLook::~DesktopLook() {
    if (iconDecoder_.joinable()) iconDecoder_.join();
}
