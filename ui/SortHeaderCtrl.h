#pragma once
// CSortHeaderCtrl: the song list's header. An item made owner-drawn by SetSortImage is drawn
// here: its title on one line with an ellipsis, and, for the sort column, a triangle pointing
// up (ascending) or down. The column widths can be saved and restored (Serialize). The song
// list uses none of this, so its header looks and behaves as the plain one. User-interface
// thread.

#include <QDataStream>

#include "platform/win/HeaderCtrl.h"

class CSortHeaderCtrl : public CHeaderCtrl {
 public:
  // Makes the column the sort column, drawn owner-drawn with the triangle; returns the former
  // sort column (-1 for none).
  int SetSortImage(int column, BOOL ascending);
  int GetSortColumn() const { return m_nSortCol; }
  BOOL IsAscending() const { return m_bSortAsc; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // Storing writes the number of columns and each width; loading restores the widths only when
  // the stored number matches the header's. Loading fails (FALSE) on a short or broken stream.
  BOOL Serialize(QDataStream& archive, BOOL storing);

 private:
  int m_nSortCol = -1;
  BOOL m_bSortAsc = TRUE;
};
