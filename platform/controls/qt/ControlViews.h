#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"

// The Qt views of the plain controls. Each is attached as its control's view while it lives,
// shows the control's state, and passes the user's input on through guardEvent.

class PanelView final : public QFrame, public ControlView {
public:
    PanelView(TPanel& panel, QWidget* parent);
    ~PanelView() override;

    // Where the panel's controls go: inside its border, so that they sit where the design
    // puts them relative to the panel's client area.
    QWidget* clientArea() const { return clientArea_; }

    void changed(ControlChange change) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanel& panel_;
    QWidget* clientArea_;
};

class LabelView final : public QLabel, public ControlView {
public:
    LabelView(TLabel& label, QWidget* parent);
    ~LabelView() override;

    void changed(ControlChange change) override;

private:
    TLabel& label_;
};

class EditView final : public QLineEdit, public ControlView {
public:
    EditView(TEdit& edit, QWidget* parent);
    ~EditView() override;

    // What sits at the field's bounds: the field itself, or the frame of its bevel.
    QWidget* outer() const { return outer_; }

    void changed(ControlChange change) override;

private:
    void typed(const QString& text);

    TEdit& edit_;
    QWidget* outer_;
};

class SpeedButtonView final : public QToolButton, public ControlView {
public:
    SpeedButtonView(TSpeedButton& button, QWidget* parent);
    ~SpeedButtonView() override;

    void changed(ControlChange change) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSpeedButton& button_;
};
