#pragma once

#include <string>

#include "platform/controls/win32/WinApi.h"

// The fonts of the views, made once each and kept for the toolkit's life.
namespace win32 {

// The control's font at its pixel height, scaled: its own family when installed with the
// font's character set, else the first installed stand-in (fontFamiliesFor).
HFONT fontFor(const TFont& font);
// As fontFor, but the first installed family in which `text` fits a box of `width` × `height`
// design pixels (the one that overflows it least when none does), so that a label's design
// size never clips it.
HFONT fittingFontFor(const TFont& font, const std::wstring& text, int width, int height);
void releaseFonts();

}  // namespace win32
