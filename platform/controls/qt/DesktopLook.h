#pragma once

#include <QTranslator>

#include "platform/controls/qt/ApplicationIcon.h"

// How the program meets the desktop it runs on, while the toolkit lives: the desktop matches
// its windows to the installed desktop entry and icon by the application id, and shows the
// icon on them (ApplicationIcon); Qt's own texts (an edit field's menu, say) are Russian, as
// every other text of the program, whatever the locale; and the fixed designs are drawn in
// Fusion with the desktop's colours, every text readable (see useFusionInDesktopColours).
class DesktopLook {
public:
    DesktopLook();
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

private:
    QTranslator qtTexts_;
    ApplicationIcon icon_;
};
