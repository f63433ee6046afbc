#pragma once

class QColor;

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
