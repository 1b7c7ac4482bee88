#pragma once
// The layout table: every skinned control's position, size, anchoring and image file, keyed by
// control id, read from a layout file of the skin folder ("pos.xml" and its siblings).
//
// Layout file: a root element of any name holding "wnd" elements (attribute "id"), each holding
// "ctrl" elements with the decimal attributes "id", "x", "y", "width", "height", "aligntype" and
// the image file "name" (ANSI code page). A missing number reads as 0, a missing name as empty.
//
// Threading: user-interface thread only; no lock.

#include "platform/win/WinGeometry.h"

#include <QString>
#include <map>

struct SkinPosEntry {
  int wndId = 0;      // the enclosing window's id; stored, never used for lookups
  int id = 0;         // the control id, the table's key
  int x = 0, y = 0;   // offsets whose meaning depends on aligntype
  int width = 0, height = 0;
  int aligntype = 0;  // 0 to 5, see CalcRect
  QString name;       // image file name relative to the skin folder, empty when absent
};

class CSkinPosManage {
 public:
  // The largest offset or size a layout entry keeps; a file's value beyond it (either sign) is
  // taken as this, with a trace line.
  static constexpr int kMaxCoordinate = 32767;

  // The program's table, empty until loaded; lives until the process ends.
  static CSkinPosManage* GetInstance();

  CSkinPosManage() = default;
  virtual ~CSkinPosManage() = default;
  CSkinPosManage(const CSkinPosManage&) = delete;
  CSkinPosManage& operator=(const CSkinPosManage&) = delete;

  // Adds the entries of the layout file at `path` to the table (without clearing it first); an
  // id already present takes the new entry, so the last one in document order wins. A file that
  // cannot be read or parsed adds nothing and is not reported (one the XML bounds refuse writes
  // a trace line).
  void Load(const QString& path);

  // The entry of control `id`, or nullptr. The pointer stays valid for the table's life; a
  // later Load may change what it holds.
  const SkinPosEntry* GetEntry(int id) const;

  // The control's rectangle inside `parent` (the parent's client rectangle), its top-left corner
  // placed by aligntype:
  //   0 (x, y) from the top-left; 1 x from the right edge; 2 y from the bottom edge;
  //   3 both from the bottom-right; 4 x a percentage of the parent's width; 5 y a percentage of
  //   the parent's height.
  // Its size is always the entry's. An id without an entry, or another aligntype, leaves `*out`
  // unchanged. Coordinates beyond LONG's range stop at its ends.
  void CalcRect(const RECT* parent, RECT* out, int id) const;

 private:
  std::map<int, SkinPosEntry> m_entries;
};
