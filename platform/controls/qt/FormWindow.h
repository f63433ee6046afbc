#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;
class QKeyEvent;

#include "platform/controls/Forms.h"

// Centres a window's frame on the screen. A window manager adds the frame only once the window
// shows, so what is centred before is an estimate; the window manager tells of the frame by a
// move, or not at all (openbox frames a transient window where it is), and by the window's
// first activation the frame is there. Made before the window shows, the object centres the
// frame again once it is known, then goes.
class FrameCentring final : public QObject {
public:
    explicit FrameCentring(QWidget& window);

    // Centres the frame as it is now known.
    static void centre(QWidget& window);
    // Centres the frame again if the window manager has framed the window, and then goes.
    void centreIfFramed();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};

// The window that shows a form, with the widgets of all its controls, built once from the
// form's control tree.
class FormWindow final : public QWidget, public ControlView {
public:
    explicit FormWindow(TForm& form);
    ~FormWindow() override;

    // Shows the window: the first time where its Position puts it, later where it was.
    void present();

    void changed(ControlChange change) override;

    // What the window is to assistive technology: the main form a window, any other a dialog.
    bool isMainWindow() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void acceptFileDrops();
    void placeForFirstShow();
    void activate();
    void activateOnceShownNormally();
    bool formKey(const QKeyEvent& key);

    TForm& form_;
    // The widget each of the form's tab stops takes the focus with.
    std::unordered_map<const TControl*, QWidget*> focusTargets_;
    QWidget* firstInTabOrder_ = nullptr;
    std::vector<std::string> draggedFiles_;  // of the drag over the window
    bool shownBefore_ = false;
    QPointer<FrameCentring> centring_;  // until the frame is centred on the desktop
};

// Qt's accessibility factory for the forms' windows: Qt takes a plain widget's window for a
// filler, so a screen reader would not say what it is.
QAccessibleInterface* formWindowAccessible(const QString& className, QObject* object);
