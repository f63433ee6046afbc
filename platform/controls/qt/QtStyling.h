#pragma once

#include <functional>

#include "platform/controls/Controls.h"

class QColor;
class QFont;
class QSize;
class QString;
class QWidget;

// What every Qt view shares: how a control's name, font, colour, bevel and bounds show on a
// widget, and the guard around model code that runs for a Qt event.

// `font` at its pixel height: its own family when installed, else the first installed
// stand-in for it.
QFont toQFont(const TFont& font);
// As toQFont, but takes the first installed family in which `text` fits into `box` (the one
// that overflows it least when none does), so that a label's design size never clips it.
QFont fittingFont(const TFont& font, const QString& text, const QSize& box);
QColor toQColor(TColor color);

// The fixed designs fit Fusion's metrics, not every style's (Adwaita's fields leave no room
// for the descenders of an 11-pixel font): the program draws with Fusion whatever style the
// desktop sets, in the palette the desktop gave the application, each text colour in it made
// readable on its background.
void useFusionInDesktopColours();
// The contrast of two colours as WCAG measures it, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);
// `text` when it reads well on `background` (a contrast of 4.5 at least), else black or white,
// whichever reads better.
QColor readableOn(const QColor& background, const QColor& text);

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
