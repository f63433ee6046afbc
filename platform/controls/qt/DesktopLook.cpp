/*
 * Applies application-wide Qt settings from one constructor, which needs the application object to
 * exist already.
 */
#include "platform/controls/qt/DesktopLook.h"

#include <QApplication>
#include <QLibraryInfo>

#include "platform/controls/qt/ReadableColours.h"

DesktopLook::DesktopLook() {
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFEN_APP_ID));
    // Qt keeps only the translator's pointer, so it must be a member, not a local.
    if (qtTexts_.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    useFusionInDesktopColours();
}
