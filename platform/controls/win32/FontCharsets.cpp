/*
 * Turns a font's character set into the number CreateFontW takes: 204 for Russian, otherwise 1,
 * the default.
 */
#include "platform/controls/win32/FontCharsets.h"

namespace win32 {

// The numbers of wingdi.h.
unsigned char windowsCharset(TFontCharset charset) {
    switch (charset) {
        case TFontCharset::RUSSIAN_CHARSET:
            return 204;
        case TFontCharset::DEFAULT_CHARSET:
            break;
    }
    return 1;
}

}  // namespace win32
