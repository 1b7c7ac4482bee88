#pragma once
// Where every control of the skinned windows sits: the content of the layout files, for the
// normal screen size and for screens at most 733 pixels high. Sizes of controls that draw an
// image come from the image table, so a control is always as large as its picture.

#include <QRect>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

namespace skin {

struct LayoutEntry {
  int id;
  int x, y, width, height;
  int aligntype;
  std::string name;  // image file (or a slider's base name), relative to the skin folder
};

struct LayoutWindow {
  int id;
  std::vector<LayoutEntry> entries;
};

struct LayoutPlan {
  std::vector<LayoutWindow> windows;
  const LayoutEntry* Find(int id) const;
  // Whether a control shows the picture (or is the slider) of that name.
  bool Shows(const std::string& name) const;
};

LayoutPlan NormalLayout();
LayoutPlan SmallLayout();

// The rectangle of `entry` inside a parent client area of `parent` size, by its alignment type.
QRect PlaceEntry(const LayoutEntry& entry, QSize parent);

// The layout file's text: a root element with one "wnd" element per window.
std::string LayoutXml(const LayoutPlan& plan, const char* description);

// Client sizes the layout assumes for windows whose size comes from their dialog template
// (dialog units of "MS Shell Dlg" 8 at 96 dpi: 1.5 pixels across, 1.625 down).
inline constexpr QSize kPictureWindowSize{594, 497};  // template 132, 396 x 306 units
inline constexpr QSize kLyricsToolbarSize{278, 24};   // template 163, 185 x 15 units
inline constexpr QSize kLoginDialogSize{276, 239};    // template 170, 184 x 147 units
inline constexpr QSize kListInfoSize{600, 47};        // the list-info bar: the splitter's 47-pixel bottom pane

}  // namespace skin
