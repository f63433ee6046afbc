#pragma once

#include <functional>

#include "platform/controls/Controls.h"

class QColor;
class QWidget;

// What every Qt view shares: how a control's name, font, colour, bevel and bounds show on a
// widget, and the guard around model code that runs for a Qt event. The font's family:
// QtFonts.h; readable colours: ReadableColours.h.

QColor toQColor(TColor color);

// The control's Name as objectName (tests find a control's widget by it), its accessible name,
// its font, and its colour as the widget's window and base colour, the text colours on them
// kept readable.
void applyControl(QWidget& widget, const TControl& control);
void applyColor(QWidget& widget, TColor color);
// Places `widget` at the control's bounds, relative to its parent's client area.
void applyBounds(QWidget& widget, const TControl& control);

// What goes at the bounds of a control that has a bevel: `inner` itself for bkNone, else a
// new frame that draws the bevel around `inner`, holds it, and passes the focus on to it.
// `inner` must already be a child of the parent widget.
QWidget* wrapInBevel(QWidget* inner, TBevelKind kind);

// Runs model code for a Qt signal or event: an error it raises is shown in the application's
// error box and never reaches Qt's event loop. True when it ran without an error.
bool guardEvent(const std::function<void()>& handler);
