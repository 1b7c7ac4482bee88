#pragma once
// Inside the painting layer: the names under which Win32 enumerates a font family. A Windows
// system in the player's language (simplified Chinese) names a family by its simplified-Chinese
// name when the font carries one, whatever language the desktop here runs in; Qt names it in
// the desktop's language. User-interface thread (Qt's font database).

#include <QString>

namespace win::gdi {

// The family's simplified-Chinese name from the font's naming table, else `family` itself. Any
// thread.
QString ChineseFamilyName(const QString& family);

// The simplified-Chinese name of a family in an OpenType naming table ("name"), or empty.
QString ChineseNameInNameTable(const QByteArray& table);

}  // namespace win::gdi
