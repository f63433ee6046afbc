#pragma once

#include <QObject>
#include <QTranslator>
#include <thread>

// How the program meets the desktop it runs on, while the toolkit lives: the desktop matches
// its windows to the installed desktop entry and icon by the application id, and shows the
// icon on them; Qt's own texts (an edit field's menu, say) are Russian, as every other text of
// the program, whatever the locale; and the fixed designs are drawn in Fusion with the
// desktop's colours, every text readable (see useFusionInDesktopColours).
//
// The icon's eight sizes are decoded on another thread once the first window shown has been
// painted, and reach the windows from the event loop. Set before the first window, they hold
// up the start by 4.5 ms: 44.9 ms against 40.4 ms to a usable window, where a bare window takes
// 32.3 ms and the goal is 1.2 times that (quillfen_window_probe startup, 15 rounds).
class DesktopLook {
public:
    DesktopLook();
    ~DesktopLook();
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

private:
    void decodeIconOncePainted(int checksLeft);

    QTranslator qtTexts_;
    QObject iconReceiver_;  // the decoded icon is handed to the windows' thread through it
    std::thread iconDecoder_;
};
