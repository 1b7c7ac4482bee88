#pragma once
// The position of an entry in the navigation tree. Every group and item of the tree owns one
// that describes itself; callers build a temporary one to address an entry.

#include <QString>

struct DirectUIPath {
  int nGroup = -1;     // group index, -1 for none
  int nItem = -1;      // item index within the group, -1 when the record names a group
  int nSubItem = -1;   // sub-item index within the item, -1 for a group or an item
  QString strName;     // the entry's name when it was added
};
