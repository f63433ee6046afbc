#pragma once

#include <QWidget>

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

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeForFirstShow();
    void centreOnDesktop();
    void activate();

    TForm& form_;
    QWidget* firstInTabOrder_ = nullptr;
    bool shownBefore_ = false;
    bool centringFrame_ = false;
};
