/*
 * Reads control positions from XML into a table keyed by control id and computes rectangles from
 * them. Load converts each attribute with saturating arithmetic and limits coordinates and sizes;
 * CalcRect later looks an entry up and places it against a parent rectangle. Entries must be
 * loaded before they can be found, and an unknown id leaves the caller's rectangle untouched.
 */
#include "ui/SkinPosManage.h"

#include "core/Trace.h"
#include "core/XmlAnsi.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>
#include <tinyxml.h>

namespace {

// The C library's atoi rule (leading blanks, a sign, digits up to the first other character),
// saturating instead of overflowing.
int AtoiAttribute(const TiXmlElement* element, const char* name) {
  const char* text = element->Attribute(name);
  // A missing attribute counts as 0, the same as text without leading digits; "12px" gives 12.
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    // The limit is INT_MAX + 1 so that -2147483648 is still read exactly. Stopping once it is
    // passed keeps a long digit string from overflowing the 64-bit value; the tests below then
    // saturate it.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Offsets and sizes beyond what a window can hold are taken at the nearest end of the range, so
// that the rectangle arithmetic stays far from int's limits.
int LayoutNumber(const TiXmlElement* ctrl, const char* name, const QString& path, int id) {
  const int value = AtoiAttribute(ctrl, name);
  const int kept = std::clamp(value, -CSkinPosManage::kMaxCoordinate, CSkinPosManage::kMaxCoordinate);
  if (kept != value) {
    TraceW("layout %ls: ctrl %d %s %d out of range, %d taken", qUtf16Printable(path), id, name, value, kept);
  }
  return kept;
}

// What CalcRect computes, kept inside LONG.
LONG Saturated(long long value) {
  return static_cast<LONG>(std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

CSkinPosManage* CSkinPosManage::GetInstance() {
  static CSkinPosManage table;
  return &table;
}

void CSkinPosManage::Load(const QString& path) {
  TiXmlDocument doc;
  // A document that does not load leaves the earlier entries in place.
  if (!LoadXmlDocument(doc, path)) return;
  const TiXmlElement* root = doc.RootElement();
  if (!root) return;
  for (const TiXmlElement* wnd = root->FirstChildElement("wnd"); wnd; wnd = wnd->NextSiblingElement("wnd")) {
    const int wndId = AtoiAttribute(wnd, "id");
    for (const TiXmlElement* ctrl = wnd->FirstChildElement("ctrl"); ctrl; ctrl = ctrl->NextSiblingElement("ctrl")) {
      SkinPosEntry entry;
      entry.wndId = wndId;
      entry.id = AtoiAttribute(ctrl, "id");
      entry.x = LayoutNumber(ctrl, "x", path, entry.id);
      entry.y = LayoutNumber(ctrl, "y", path, entry.id);
      entry.width = LayoutNumber(ctrl, "width", path, entry.id);
      entry.height = LayoutNumber(ctrl, "height", path, entry.id);
      entry.aligntype = AtoiAttribute(ctrl, "aligntype");
      if (const char* name = ctrl->Attribute("name")) entry.name = text::FromAnsiZ(name);
      // The window id is not part of the key: a later ctrl with the same id replaces the earlier
      // one, even from another wnd or another file.
      m_entries[entry.id] = std::move(entry);
    }
  }
}

const SkinPosEntry* CSkinPosManage::GetEntry(int id) const {
  const auto it = m_entries.find(id);
  return it == m_entries.end() ? nullptr : &it->second;
}

void CSkinPosManage::CalcRect(const RECT* parent, RECT* out, int id) const {
  const SkinPosEntry* e = GetEntry(id);
  if (!e || !parent || !out) return;
  // In 64 bits: the parent may be any rectangle.
  const long long right = parent->right, bottom = parent->bottom;
  const long long width = right - parent->left, height = bottom - parent->top;
  long long left = 0, top = 0;
  switch (e->aligntype) {
    case 0: left = e->x; top = e->y; break;
    // Here x runs from the parent's right edge to the control's left edge, not its right one. With
    // right = 200, x = 30 and width = 20 the control spans 170 to 190. The bottom-based cases
    // treat y likewise.
    case 1: left = right - e->x; top = e->y; break;
    case 2: left = e->x; top = bottom - e->y; break;
    case 3: left = right - e->x; top = bottom - e->y; break;
    case 4: left = width * e->x / 100; top = e->y; break;
    // x is a percentage of the parent's width, with the fraction dropped: width 250 and x 25 give
    // 62. The control's own size stays in pixels.
    case 5: left = e->x; top = height * e->y / 100; break;
    default: return;
  }
  out->left = Saturated(left);
  out->top = Saturated(top);
  out->right = Saturated(left + e->width);
  out->bottom = Saturated(top + e->height);
}
