#pragma once

#include "platform/controls/Controls.h"

class QFont;
class QSize;
class QString;

// Which installed family shows a control's font (fontFamiliesFor).

// `font` at its pixel height: its own family when installed, else the first installed
// stand-in for it.
QFont toQFont(const TFont& font);
// As toQFont, but takes the first installed family in which `text` fits into `box` (the one
// that overflows it least when none does), so that a label's design size never clips it.
QFont fittingFont(const TFont& font, const QString& text, const QSize& box);
