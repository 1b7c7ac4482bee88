/*
 * Assembles the text of the skin file from four parts in order: a fixed header, the @syscolors
 * block, the @palette block and the control style sheet. Colour values come from Design(), while
 * both blocks take their names from kSysColorNames, so a palette role always refers to a name the
 * first block has defined.
 */
#include "SkinFile.h"

#include "ControlStyleSheet.h"
#include "SkinDesign.h"
#include "ui/SysColorNames.h"

#include <cstdio>

namespace skin {
namespace {

const char* const kHeader = R"(/* sonvia.skin: the look of the standard controls, for the player's skin-manager layer.
 * Made by tools/skingen from its design parameters; edit the generator, not this file.
 *
 * Format. Comments are C style, as in a Qt style sheet. Colours are #RRGGBB, drawn in the blue
 * base theme; the colour filter of the current theme shifts each one before it is used.
 *
 *   @syscolors { NAME: #RRGGBB; ... }
 *       The 31 system colours, Win32 indices 0 (COLOR_SCROLLBAR) to 30 (COLOR_MENUBAR), in
 *       index order, each by its Win32 name (index 25, which names no colour, is
 *       COLOR_RESERVED25). GetSysColor answers indices 0 to 30 from them, so the player's
 *       custom controls (GetSkinColor) and the standard controls draw the same colours.
 *
 *   @palette { Role: NAME; ... }
 *       Which system colour fills each role of the Qt palette. Roles are QPalette::ColorRole
 *       names; "Disabled." before a role sets it in the disabled group only.
 *
 *   The rest of the file is a Qt style sheet. "@NAME" in it stands for the system colour NAME
 *   after the theme filter.
 */

)";

struct RoleEntry {
  const char* role;
  int colour;
};

// Each number is a system colour index and must stay within 0 to 30. SkinFileText writes the name
// at that index, not the colour, so changing a system colour changes every role that uses it.
constexpr RoleEntry kRoles[] = {
    {"Window", 22},          {"WindowText", 8},          {"Base", 5},
    {"AlternateBase", 30},   {"ToolTipBase", 24},        {"ToolTipText", 23},
    {"PlaceholderText", 21}, {"Text", 8},                {"Button", 15},
    {"ButtonText", 18},      {"BrightText", 20},         {"Light", 20},
    {"Midlight", 22},        {"Mid", 10},                {"Dark", 6},
    {"Shadow", 21},          {"Highlight", 13},          {"HighlightedText", 14},
    {"Link", 26},            {"LinkVisited", 3},         {"Disabled.WindowText", 6},
    {"Disabled.Text", 6},    {"Disabled.ButtonText", 6},
};

}  // namespace

std::string SkinFileText() {
  const SkinDesign& d = Design();
  std::string text = kHeader;
  text += "@syscolors {\n";
  char line[96];
  for (size_t i = 0; i < d.systemColors.size(); ++i) {
    // The name is printed with an explicit length because a string view need not end in a null.
    // Index 13, for example, gets the value #3397BE. A line longer than the buffer would be cut,
    // losing its end.
    std::snprintf(line, sizeof line, "  %.*s: #%02X%02X%02X;  /* %zu */\n",
                  static_cast<int>(kSysColorNames[i].size()), kSysColorNames[i].data(),
                  d.systemColors[i].red(), d.systemColors[i].green(), d.systemColors[i].blue(), i);
    text += line;
  }
  text += "}\n\n@palette {\n";
  for (const RoleEntry& r : kRoles) text += std::string("  ") + r.role + ": " + std::string(kSysColorNames[r.colour]) + ";\n";
  text += "}\n\n";
  // The style sheet is appended unchanged, with its @NAME references still unresolved.
  text += kControlStyleSheet;
  return text;
}

}  // namespace skin
