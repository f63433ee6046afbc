#include "platform/controls/qt/QtStyling.h"

#include <QApplication>
#include <QFrame>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/controls/Forms.h"
#include "platform/controls/qt/QtFonts.h"
#include "platform/controls/qt/ReadableColours.h"

QColor toQColor(TColor color) {
    const QPalette palette = QApplication::palette();
    switch (color) {
        case TColor::clBtnFace:
            return palette.color(QPalette::Button);
        case TColor::clScrollBar:
            // Windows draws a scroll bar's track a shade darker than the button face.
            return palette.color(QPalette::Button).darker(120);
        case TColor::clWindow:
            return palette.color(QPalette::Base);
        case TColor::clWindowText:
            return palette.color(QPalette::Text);
    }
    return palette.color(QPalette::Button);
}

void applyColor(QWidget& widget, TColor color) {
    const QColor background = toQColor(color);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text})
            palette.setColor(group, text, readableOn(background, palette.color(group, text)));
    }
    widget.setPalette(withVisibleBevels(palette));
}

void applyControl(QWidget& widget, const TControl& control) {
    widget.setObjectName(QString::fromStdString(control.Name));
    widget.setAccessibleName(QString::fromStdString(control.AccessibleName()));
    widget.setFont(toQFont(control.Font()));
    applyColor(widget, control.Color());
}

void applyBounds(QWidget& widget, const TControl& control) {
    widget.setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
}

QWidget* wrapInBevel(QWidget* inner, TBevelKind kind) {
    if (kind == TBevelKind::bkNone) return inner;
    auto* frame = new QFrame(inner->parentWidget());
    // Filled in its parent's colour, so that a change inside it repaints the frame alone and
    // not the panel under it.
    frame->setAutoFillBackground(true);
    // A soft bevel is a one-pixel sunken edge; the tiled and flat ones are plain lines.
    frame->setFrameStyle(kind == TBevelKind::bkSoft ? QFrame::Panel | QFrame::Sunken
                                                    : QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(inner);
    frame->setFocusProxy(inner);
    return frame;
}

bool guardEvent(const std::function<void()>& handler) { return Application->HandleEvent(handler); }
