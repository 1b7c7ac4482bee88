#pragma once
// Inside the painting layer: Win32 font descriptions as Qt fonts. Not for code outside
// platform/win.

#include <QFont>

#include "platform/win/GdiTypes.h"

namespace win::gdi {

// A negative lfHeight is the character (em) height in pixels, a positive one the cell height
// (ascent + descent), 0 the default size. The face is found through the font database's
// substitutions (a missing face falls back to the default family).
QFont FontFromLogFont(const LOGFONT& logFont);
// The descriptions of the stock fonts: the application's font.
LOGFONT StockLogFont(int index);
TEXTMETRIC MetricsOf(const QFont& font);

}  // namespace win::gdi
