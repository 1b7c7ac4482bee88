#include "ui/SkinPosManage.h"

#include "core/XmlAnsi.h"
#include "platform/text/AnsiText.h"

#include <cctype>
#include <climits>
#include <tinyxml.h>

namespace {

// The C library's atoi rule (leading blanks, a sign, digits up to the first other character),
// saturating instead of overflowing.
int AtoiAttribute(const TiXmlElement* element, const char* name) {
  const char* text = element->Attribute(name);
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

CSkinPosManage* CSkinPosManage::GetInstance() {
  static CSkinPosManage table;
  return &table;
}

void CSkinPosManage::Load(const QString& path) {
  TiXmlDocument doc;
  if (!LoadXmlDocument(doc, path)) return;
  const TiXmlElement* root = doc.RootElement();
  if (!root) return;
  for (const TiXmlElement* wnd = root->FirstChildElement("wnd"); wnd; wnd = wnd->NextSiblingElement("wnd")) {
    const int wndId = AtoiAttribute(wnd, "id");
    for (const TiXmlElement* ctrl = wnd->FirstChildElement("ctrl"); ctrl; ctrl = ctrl->NextSiblingElement("ctrl")) {
      SkinPosEntry entry;
      entry.wndId = wndId;
      entry.id = AtoiAttribute(ctrl, "id");
      entry.x = AtoiAttribute(ctrl, "x");
      entry.y = AtoiAttribute(ctrl, "y");
      entry.width = AtoiAttribute(ctrl, "width");
      entry.height = AtoiAttribute(ctrl, "height");
      entry.aligntype = AtoiAttribute(ctrl, "aligntype");
      if (const char* name = ctrl->Attribute("name")) entry.name = text::FromAnsiZ(name);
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
  LONG left = 0, top = 0;
  switch (e->aligntype) {
    case 0: left = e->x; top = e->y; break;
    case 1: left = parent->right - e->x; top = e->y; break;
    case 2: left = e->x; top = parent->bottom - e->y; break;
    case 3: left = parent->right - e->x; top = parent->bottom - e->y; break;
    case 4: left = static_cast<LONG>(static_cast<long long>(parent->right - parent->left) * e->x / 100); top = e->y; break;
    case 5: left = e->x; top = static_cast<LONG>(static_cast<long long>(parent->bottom - parent->top) * e->y / 100); break;
    default: return;
  }
  out->left = left;
  out->top = top;
  out->right = left + e->width;
  out->bottom = top + e->height;
}
