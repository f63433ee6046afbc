#include "platform/controls/qt/QtStyling.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QPalette>
#include <QSet>
#include <QSize>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/controls/FontFamilies.h"
#include "platform/controls/Forms.h"

namespace {

// The named family, then its stand-ins, as every toolkit tries them.
QStringList candidatesFor(const std::string& family) {
    QStringList candidates;
    for (const std::string& candidate : fontFamiliesFor(family))
        candidates.append(QString::fromStdString(candidate));
    return candidates;
}

// Fontconfig takes long to answer each question, and the fonts installed do not change while
// the program runs: the installed families are asked for once, in one query. Only families
// installed under their own name count, not those fontconfig would put in their place.
bool isInstalled(const QString& family) {
    static const QSet<QString> installed = [] {
        QSet<QString> families;
        for (const QString& installedFamily : QFontDatabase::families())
            families.insert(installedFamily.toCaseFolded());
        return families;
    }();
    return installed.contains(family.toCaseFolded());
}

QFont withFamily(const TFont& font, const QString& family) {
    QFont result(family);
    result.setPixelSize(font.Height);
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    return result;
}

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

// How far the text overflows the box; once its height alone overflows by `limit`, that. The
// height needs only the face, while the width shapes the text and loads each glyph.
int overflow(const QFont& font, const QString& text, const QSize& box, int limit) {
    const QFontMetrics metrics(font);
    const int tooTall = std::max(0, metrics.height() - box.height());
    if (tooTall >= limit) return tooTall;
    return tooTall + std::max(0, metrics.horizontalAdvance(text) - box.width());
}

// The first installed family in which the text fits, else the one that overflows least.
QFont leastOverflowing(const TFont& font, const QString& text, const QSize& box) {
    QFont best = toQFont(font);
    int bestOverflow = INT_MAX;
    for (const QString& family : candidatesFor(font.Name)) {
        if (!isInstalled(family)) continue;
        const QFont candidate = withFamily(font, family);
        const int candidateOverflow = overflow(candidate, text, box, bestOverflow);
        if (candidateOverflow == 0) return candidate;
        if (candidateOverflow < bestOverflow) {
            best = candidate;
            bestOverflow = candidateOverflow;
        }
    }
    return best;
}

}  // namespace

QFont toQFont(const TFont& font) {
    for (const QString& family : candidatesFor(font.Name)) {
        if (isInstalled(family)) return withFamily(font, family);
    }
    return withFamily(font, QString());
}

QFont fittingFont(const TFont& font, const QString& text, const QSize& box) {
    // Measuring the text in each family loads its faces: each label's fit is chosen once.
    using Fit = std::tuple<std::string, int, unsigned, QString, int, int>;
    static std::map<Fit, QFont> chosen;
    const Fit fit{font.Name, font.Height, font.Style, text, box.width(), box.height()};
    auto found = chosen.find(fit);
    if (found == chosen.end()) found = chosen.emplace(fit, leastOverflowing(font, text, box)).first;
    return found->second;
}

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

void useFusionInDesktopColours() {
    QPalette desktopColours = QApplication::palette();
    // Every colour counts as set: Qt would fill the unset ones from Fusion's own palette.
    desktopColours.setResolveMask(~QPalette::ResolveMask{0});
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(withReadableTexts(desktopColours));
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = luminance(first), b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& text) {
    constexpr double readableContrast = 4.5;
    if (contrastRatio(text, background) >= readableContrast) return text;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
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
    widget.setPalette(palette);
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
