#include "platform/win/FontFamiliesWarmUp.h"

#include "platform/win/Gdi.h"

namespace win {

namespace {

int KeepGoing(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM) { return 1; }

}  // namespace

// Qt's font database and metrics may be used from any thread; the families' metrics are
// kept behind a lock, so that the enumerations of both threads share them.
FontFamiliesWarmUp::FontFamiliesWarmUp() : m_thread([] { ::EnumFontFamiliesEx(nullptr, nullptr, KeepGoing, 0, 0); }) {}

FontFamiliesWarmUp::~FontFamiliesWarmUp() { m_thread.join(); }

}  // namespace win
