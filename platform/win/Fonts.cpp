// Fonts: Win32 descriptions turned into Qt fonts, their metrics, and the enumeration of the
// font database.

#include "platform/win/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <algorithm>

#include "platform/win/FontFamilyNames.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"

namespace win::gdi {

// Starts from the application's font, so an empty face keeps the application's family; weight,
// italic, underline and strikeout are set from the description in every case.
QFont FontFromLogFont(const LOGFONT& logFont) {
  QFont font = QGuiApplication::font();
  if (!logFont.lfFaceName.isEmpty()) font.setFamilies({logFont.lfFaceName});
  if (logFont.lfHeight < 0) {
    font.setPixelSize(-logFont.lfHeight);
  } else if (logFont.lfHeight > 0) {
    // A cell height: scale the em size so that ascent + descent comes to it.
    font.setPixelSize(logFont.lfHeight);
    // The first try takes the wanted height as em size and measures the cell. For height 20 and a
    // measured cell of 25 the size becomes 20 * 20 / 25 = 16; the integer division rounds down,
    // and max keeps the size at 1 or more.
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != logFont.lfHeight) {
      font.setPixelSize(std::max(1, logFont.lfHeight * logFont.lfHeight / cell));
    }
  } else if (font.pixelSize() <= 0) {
    // A font sized in points reports a pixel size of -1, so the size it resolves to is set
    // instead.
    font.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
  }
  if (logFont.lfWeight > 0) {
    // Weights outside the range are clamped: 1000 becomes 900. A weight of 0 gives normal, even
    // when the application's font is bold.
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(logFont.lfWeight, 100, 900)));
  } else {
    font.setWeight(QFont::Normal);
  }
  font.setItalic(logFont.lfItalic != 0);
  font.setUnderline(logFont.lfUnderline != 0);
  font.setStrikeOut(logFont.lfStrikeOut != 0);
  if (logFont.lfQuality == ANTIALIASED_QUALITY || logFont.lfQuality == CLEARTYPE_QUALITY) {
    font.setStyleStrategy(QFont::PreferAntialias);
  }
  return font;
}

LOGFONT StockLogFont(int index) {
  const QFont app = QGuiApplication::font();
  LOGFONT logFont{};
  // Negative, hence an em height, so that FontFromLogFont takes this pixel size as it is, without
  // the cell scaling.
  logFont.lfHeight = -std::max(1, QFontInfo(app).pixelSize());
  logFont.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfFaceName = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT
                           ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                           : app.family();
  return logFont;
}

TEXTMETRIC MetricsOf(const QFont& font) {
  const QFontMetrics fm(font);
  TEXTMETRIC tm{};
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = fm.height();
  // The part of the cell beyond the em size: a height of 19 at 16 pixels gives 3.
  tm.tmInternalLeading = std::max(0, fm.height() - QFontInfo(font).pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  tm.tmWeight = font.weight();
  tm.tmItalic = font.italic() ? 1 : 0;
  tm.tmUnderlined = font.underline() ? 1 : 0;
  tm.tmStruckOut = font.strikeOut() ? 1 : 0;
  tm.tmPitchAndFamily = QFontInfo(font).fixedPitch() ? 0 : 1;  // Win32's bit set: variable pitch
  tm.tmCharSet = DEFAULT_CHARSET;
  return tm;
}

}  // namespace win::gdi

using namespace win::gdi;

namespace {

// Measuring a family loads its font file, and the face lists enumerate every family: each
// family is measured once (its enumerated form, 16 pixels, normal weight).
TEXTMETRIC EnumeratedMetrics(const LOGFONT& logFont) {
  static QMutex lock;
  static QHash<QString, TEXTMETRIC> measured;
  // Held while measuring too, so that a second thread asking for the same family waits and then
  // finds the result.
  QMutexLocker guard(&lock);
  auto found = measured.constFind(logFont.lfFaceName);
  // The face name alone is the key, so callers must pass the same height and weight each time;
  // EnumFontFamiliesEx does, with -16 and FW_NORMAL.
  if (found == measured.cend()) found = measured.insert(logFont.lfFaceName, MetricsOf(FontFromLogFont(logFont)));
  return *found;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont) return nullptr;
  auto font = std::make_shared<FontObject>();
  // The description is kept beside the Qt font made from it.
  font->logFont = *logFont;
  font->font = FontFromLogFont(*logFont);
  return static_cast<HFONT>(AddObject(font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const QString& faceName) {
  LOGFONT logFont{};
  logFont.lfHeight = height;
  logFont.lfWidth = width;
  logFont.lfEscapement = escapement;
  logFont.lfOrientation = orientation;
  logFont.lfWeight = weight;
  logFont.lfItalic = static_cast<BYTE>(italic);
  logFont.lfUnderline = static_cast<BYTE>(underline);
  logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
  logFont.lfCharSet = static_cast<BYTE>(charSet);
  logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
  logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  logFont.lfQuality = static_cast<BYTE>(quality);
  logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  logFont.lfFaceName = faceName;
  return CreateFontIndirect(&logFont);
}

// Returns the callback's last value, where 0 stops the enumeration; 1 when no family matched, and
// 0 without a callback.
int EnumFontFamiliesEx(HDC, const LOGFONT* filter, FONTENUMPROC proc, LPARAM lParam, DWORD) {
  if (!proc) return 0;
  const QString wanted = filter ? filter->lfFaceName : QString();
  int result = 1;
  QStringList reported;
  for (const QString& qtFamily : QFontDatabase::families()) {
    const QString family = ChineseFamilyName(qtFamily);
    if (reported.contains(family)) continue;
    // The filter may name a family by its Chinese or its Qt name, in upper or lower case.
    if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0 &&
        qtFamily.compare(wanted, Qt::CaseInsensitive) != 0)
      continue;
    // Noted only after the filter, so that a skipped family does not hide a later one that shares
    // its Chinese name but matches by its Qt name.
    reported << family;
    LOGFONT logFont{};
    logFont.lfHeight = -16;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfFaceName = family;
    const TEXTMETRIC metrics = EnumeratedMetrics(logFont);
    // Asked with Qt's name, the one the font database listed, not with the name reported to the
    // callback.
    const DWORD type = QFontDatabase::isScalable(qtFamily) ? TRUETYPE_FONTTYPE : 0;
    result = proc(&logFont, &metrics, type, lParam);
    if (result == 0) break;
  }
  return result;
}

int EnumFontFamilies(HDC dc, const QString& family, FONTENUMPROC proc, LPARAM lParam) {
  LOGFONT filter{};
  // An empty name sets no filter, so the enumeration runs over all families.
  filter.lfFaceName = family;
  return EnumFontFamiliesEx(dc, &filter, proc, lParam, 0);
}
