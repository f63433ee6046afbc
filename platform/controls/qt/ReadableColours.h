#pragma once

class QColor;
class QPalette;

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
// `palette` with its bevel colours (light, dark, shadow and the ones between) replaced by its
// window text colour where they would vanish on its window colour, as a high-contrast desktop's
// do: neither the light nor the dark line stands out from the face (a contrast under 1.5; an
// ordinary desktop's dark line has 2 at least).
QPalette withVisibleBevels(QPalette palette);
