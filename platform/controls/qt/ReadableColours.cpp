/*
 * Measures the contrast between palette colours and replaces those that would be lost on their
 * background. contrastRatio compares two luminances, and both readableOn and withVisibleBevels
 * decide by its result. useFusionInDesktopColours runs readableOn over the active and inactive
 * text roles before it sets the palette. The palette helpers work on copies, so
 * useFusionInDesktopColours alone changes the application.
 */
#include "platform/controls/qt/ReadableColours.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace {

// WCAG's relative luminance of a colour.
double luminance(const QColor& color) {
    const auto linear = [](float channel) {
        return channel <= 0.03928f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Each text colour of a palette, and the background it is drawn on.
struct TextOnBackground {
    QPalette::ColorRole text, background;
};
constexpr TextOnBackground textRoles[] = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::HighlightedText, QPalette::Highlight},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
};

// Disabled texts are meant to read faintly, and keep their colours.
QPalette withReadableTexts(QPalette palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto [text, background] : textRoles)
            palette.setColor(
                group, text,
                readableOn(palette.color(group, background), palette.color(group, text)));
    }
    return palette;
}

}  // namespace

void useFusionInDesktopColours() {
    // Copied before setStyle, since a change of style may also change the application's palette.
    QPalette desktopColours = QApplication::palette();
    // Every colour counts as set: Qt would fill the unset ones from Fusion's own palette.
    desktopColours.setResolveMask(~QPalette::ResolveMask{0});
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(withReadableTexts(desktopColours));
}

double contrastRatio(const QColor& first, const QColor& second) {
    // The lighter colour goes on top, so the order of the arguments does not matter; the 0.05
    // keeps the divisor above zero for black.
    const double a = luminance(first), b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& text) {
    constexpr double readableContrast = 4.5;
    if (contrastRatio(text, background) >= readableContrast) return text;
    const QColor black(Qt::black), white(Qt::white);
    // White on a grey of 128 has a contrast of about 3.9 and is refused; black has about 5.3 there
    // and is taken.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QPalette withVisibleBevels(QPalette palette) {
    constexpr double visibleContrast = 1.5;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor face = palette.color(group, QPalette::Window);
        // One visible line is enough to keep a group's bevels. With face, light and dark all black
        // both ratios are 1, and the five bevel roles change together.
        if (std::max(contrastRatio(palette.color(group, QPalette::Light), face),
                     contrastRatio(palette.color(group, QPalette::Dark), face)) >= visibleContrast)
            continue;
        // The bevel shows only as well as this text does, so applyColor makes the text readable
        // before it calls here.
        const QColor line = palette.color(group, QPalette::WindowText);
        for (const QPalette::ColorRole bevel :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            palette.setColor(group, bevel, line);
    }
    return palette;
}
