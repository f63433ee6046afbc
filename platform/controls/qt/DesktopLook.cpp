#include "platform/controls/qt/DesktopLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QList>
#include <QPixmap>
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

}  // namespace

DesktopLook::DesktopLook() {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFEN_APP_ID));
    try {
        iconDecoder_ = std::thread([this] {
            QMetaObject::invokeMethod(
                &iconReceiver_, [sizes = applicationIconSizes()] { showApplicationIcon(sizes); },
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
