#include "platform/controls/qt/DesktopLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>

#include "platform/controls/qt/ReadableColours.h"

namespace {

// The icon's sizes, built into the program so that even an uninstalled build shows it.
QIcon applicationIcon() {
    QIcon icon;
    for (const QFileInfo& size : QDir(":/icons").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        icon.addFile(size.filePath() + "/" QUILLFEN_APP_ID ".png");
    return icon;
}

}  // namespace

DesktopLook::DesktopLook() {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFEN_APP_ID));
    QApplication::setWindowIcon(applicationIcon());
    if (qtTexts_.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    useFusionInDesktopColours();
}
