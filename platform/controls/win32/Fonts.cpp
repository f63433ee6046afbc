/*
 * Turns a TFont into a GDI font handle. The candidate names from fontFamiliesFor are filtered to
 * the installed ones, and withFamily then makes the font or reuses one from madeFonts. For a text
 * that must fit a box, overflow measures it in a candidate family and fittingFamily chooses by
 * that measure. The handles belong to madeFonts, so callers must not delete them.
 */
#include "platform/controls/win32/Fonts.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/controls/FontFamilies.h"
#include "platform/controls/win32/FontCharsets.h"
#include "platform/controls/win32/WindowView.h"

namespace win32 {

namespace {

using FontKey = std::tuple<std::wstring, int, unsigned, unsigned char>;
std::map<FontKey, HFONT> madeFonts;

int CALLBACK noteFamily(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                        LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough.
    return 0;
}

// Installed, and able to show the character set: the system would otherwise put another
// family in its place without a word.
bool installed(const std::wstring& family, unsigned char charset) {
    static std::map<std::pair<std::wstring, unsigned char>, bool> known;
    // The entry starts as false and stays so unless noteFamily writes through its address. The
    // answer is kept for the whole run, so a family installed later goes unnoticed.
    const auto [entry, isNew] = known.try_emplace({family, charset}, false);
    if (!isNew) return entry->second;
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    // One character short of the array, so the zeroed struct keeps its terminator.
    family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFamily, reinterpret_cast<LPARAM>(&entry->second), 0);
    ReleaseDC(nullptr, screen);
    return entry->second;
}

std::vector<std::wstring> installedFamiliesFor(const TFont& font) {
    std::vector<std::wstring> families;
    for (const std::string& family : fontFamiliesFor(font.Name)) {
        std::wstring name = sys::toWide(family);
        if (installed(name, windowsCharset(font.Charset))) families.push_back(std::move(name));
    }
    return families;
}

HFONT withFamily(const TFont& font, const std::wstring& family) {
    const unsigned char charset = windowsCharset(font.Charset);
    const FontKey key{family, scaled(font.Height), font.Style, charset};
    HFONT& made = madeFonts[key];
    // A failed creation leaves null in the map and is tried again at the next call. The negative
    // height asks for character height, without internal leading.
    if (made == nullptr)
        made = CreateFontW(
            -scaled(font.Height), 0, 0, 0, (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
            (font.Style & fsItalic) != 0, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str());
    return made;
}

int overflow(HFONT font, const std::wstring& text, int width, int height) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    // Room to spare in one direction does not offset the other: at scale 1, a 120 × 16 text in a
    // 100 × 20 box gives 20 + 0 = 20.
    return std::max(0, static_cast<int>(extent.cx) - scaled(width)) +
           std::max(0, static_cast<int>(metrics.tmHeight) - scaled(height));
}

}  // namespace

HFONT fontFor(const TFont& font) {
    const std::vector<std::wstring> families = installedFamiliesFor(font);
    // With no candidate installed, the system substitutes for the font's own name.
    return withFamily(font, families.empty() ? sys::toWide(font.Name) : families.front());
}

HFONT fittingFontFor(const TFont& font, const std::wstring& text, int width, int height) {
    std::vector<std::string> families;
    for (const std::wstring& family : installedFamiliesFor(font))
        families.push_back(sys::toUtf8(family));
    if (families.empty()) return fontFor(font);
    const std::string fitting = fittingFamily(families, [&](const std::string& family, int) {
        return overflow(withFamily(font, sys::toWide(family)), text, width, height);
    });
    return withFamily(font, sys::toWide(fitting));
}

// Handles given out earlier are invalid after this, so the windows drawing with them must go
// first, as ToolkitSession's destructor arranges.
void releaseFonts() {
    for (const auto& [key, font] : madeFonts) DeleteObject(font);
    madeFonts.clear();
}

}  // namespace win32
