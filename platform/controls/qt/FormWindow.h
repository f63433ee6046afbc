#pragma once

#include <QWidget>

class QAccessibleInterface;

#include "platform/controls/Forms.h"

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

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeForFirstShow();
    void centreOnDesktop();
    void centreFrameOnceKnown();
    void activate();

    TForm& form_;
    QWidget* firstInTabOrder_ = nullptr;
    bool shownBefore_ = false;
    bool centringFrame_ = false;
};

// Qt's accessibility factory for the forms' windows: Qt takes a plain widget's window for a
// filler, so a screen reader would not say what it is.
QAccessibleInterface* formWindowAccessible(const QString& className, QObject* object);
