#pragma once
// "sonvia.skin", the skin file of our skin-manager layer (its format is described at the top of
// the file itself): the 31 system colours, which of them fill the Qt palette's roles, and a Qt
// style sheet whose "@NAME" stands for the system colour NAME. Pure functions, any thread.

#include "ui/SysColorNames.h"
#include "platform/win/WinTypes.h"

#include <QPalette>
#include <QString>
#include <array>
#include <optional>
#include <vector>

using SysColorTable = std::array<COLORREF, kSysColorCount>;

struct SkinPaletteEntry {
  bool disabledOnly = false;  // "Disabled." before the role: the disabled group only
  QPalette::ColorRole role = QPalette::Window;
  int sysColor = 0;           // index into the system colours
};

struct SkinFile {
  SysColorTable sysColors{};  // as drawn, in the blue base theme
  std::vector<SkinPaletteEntry> palette;
  QString styleSheet;         // with its "@NAME" references
};

// The skin of `text`, or nothing with `*error` saying what is wrong (an unclosed comment or
// block, a colour that is missing, unknown or not #RRGGBB, an unknown role, a reference to an
// unknown colour).
std::optional<SkinFile> ParseSkinFile(const QString& text, QString* error);

// The style sheet with each "@NAME" replaced by that colour of `colours` as #RRGGBB.
QString ExpandStyleSheet(const QString& styleSheet, const SysColorTable& colours);

// `base` with each role of `entries` set from `colours`.
QPalette BuildPalette(const std::vector<SkinPaletteEntry>& entries, const SysColorTable& colours,
                      const QPalette& base);

inline QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
