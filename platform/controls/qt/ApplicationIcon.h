#pragma once

#include <QObject>
#include <thread>

// Shows the program's icon on its windows. The icon's eight sizes are decoded on another
// thread once the first window shown has been painted, and reach the windows from the event
// loop. Set before the first window, they hold up the start by 4.5 ms: 44.9 ms against 40.4 ms
// to a usable window, where a bare window takes 32.3 ms and the goal is 1.2 times that
// (quillfen_window_probe startup, 15 rounds).
class ApplicationIcon {
public:
    ApplicationIcon();
    ~ApplicationIcon();
    ApplicationIcon(const ApplicationIcon&) = delete;
    ApplicationIcon& operator=(const ApplicationIcon&) = delete;

private:
    void decodeOncePainted(int checksLeft);

    QObject receiver_;  // the decoded icon is handed to the windows' thread through it
    std::thread decoder_;
};
