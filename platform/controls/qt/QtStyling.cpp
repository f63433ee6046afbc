#include "platform/controls/qt/QtStyling.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QPalette>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "platform/controls/FontFamilies.h"
#include "platform/controls/Forms.h"

namespace {

QStringList installedFamiliesFor(const std::string& family) {
    QStringList installed;
    for (const std::string& candidate : fontFamiliesFor(family)) {
        const QString name = QString::fromStdString(candidate);
        if (QFontDatabase::hasFamily(name)) installed.append(name);
    }
    return installed;
}

QFont withFamily(const TFont& font, const QString& family) {
    QFont result(family);
    result.setPixelSize(font.Height);
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    return result;
}

int overflow(const QFont& font, const QString& text, const QSize& box) {
    const QFontMetrics metrics(font);
    return std::max(0, metrics.horizontalAdvance(text) - box.width()) +
           std::max(0, metrics.height() - box.height());
}

}  // namespace

QFont toQFont(const TFont& font) {
    const QStringList families = installedFamiliesFor(font.Name);
    return withFamily(font, families.isEmpty() ? QString() : families.front());
}

QFont fittingFont(const TFont& font, const QString& text, const QSize& box) {
    QFont best = toQFont(font);
    int bestOverflow = INT_MAX;
    for (const QString& family : installedFamiliesFor(font.Name)) {
        const QFont candidate = withFamily(font, family);
        const int candidateOverflow = overflow(candidate, text, box);
        if (candidateOverflow == 0) return candidate;
        if (candidateOverflow < bestOverflow) {
            best = candidate;
            bestOverflow = candidateOverflow;
        }
    }
    return best;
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

void applyColor(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, toQColor(color));
    palette.setColor(QPalette::Base, toQColor(color));
    widget.setPalette(palette);
}

void applyControl(QWidget& widget, const TControl& control) {
    widget.setObjectName(QString::fromStdString(control.Name));
    widget.setFont(toQFont(control.Font()));
    applyColor(widget, control.Color());
}

void applyBounds(QWidget& widget, const TControl& control) {
    widget.setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
}

QWidget* wrapInBevel(QWidget* inner, TBevelKind kind) {
    if (kind == TBevelKind::bkNone) return inner;
    auto* frame = new QFrame(inner->parentWidget());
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
