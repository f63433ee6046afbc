#include "platform/controls/qt/QtFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QSet>
#include <QSize>
#include <QString>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/controls/FontFamilies.h"

namespace {

// Fontconfig takes long to answer each question, and the fonts installed do not change while
// the program runs: the installed families are asked for once, in one query. Only families
// installed under their own name count, not those fontconfig would put in their place.
bool isInstalled(const std::string& family) {
    static const QSet<QString> installed = [] {
        QSet<QString> families;
        for (const QString& installedFamily : QFontDatabase::families())
            families.insert(installedFamily.toCaseFolded());
        return families;
    }();
    return installed.contains(QString::fromStdString(family).toCaseFolded());
}

QFont withFamily(const TFont& font, const std::string& family) {
    QFont result(QString::fromStdString(family));
    result.setPixelSize(font.Height);
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    return result;
}

std::vector<std::string> installedFamiliesFor(const TFont& font) {
    std::vector<std::string> families = fontFamiliesFor(font.Name);
    std::erase_if(families, [](const std::string& family) { return !isInstalled(family); });
    return families;
}

// How far the text overflows the box; once its height alone overflows by `limit`, that. The
// height needs only the face, while the width shapes the text and loads each glyph.
int overflow(const QFont& font, const QString& text, const QSize& box, int limit) {
    const QFontMetrics metrics(font);
    const int tooTall = std::max(0, metrics.height() - box.height());
    if (tooTall >= limit) return tooTall;
    return tooTall + std::max(0, metrics.horizontalAdvance(text) - box.width());
}

}  // namespace

QFont toQFont(const TFont& font) {
    const std::vector<std::string> families = installedFamiliesFor(font);
    return withFamily(font, families.empty() ? std::string() : families.front());
}

QFont fittingFont(const TFont& font, const QString& text, const QSize& box) {
    // Measuring the text in each family loads its faces: each label's fit is chosen once.
    using Fit = std::tuple<std::string, int, unsigned, QString, int, int>;
    static std::map<Fit, QFont> chosen;
    const Fit fit{font.Name, font.Height, font.Style, text, box.width(), box.height()};
    auto found = chosen.find(fit);
    if (found == chosen.end()) {
        const std::string family =
            fittingFamily(installedFamiliesFor(font), [&](const std::string& candidate, int enough) {
                return overflow(withFamily(font, candidate), text, box, enough);
            });
        found = chosen.emplace(fit, withFamily(font, family)).first;
    }
    return found->second;
}
