#pragma once
// Inside the window layer: Win32 scroll-bar behaviour on a QScrollBar. The program owns the
// position: a user's click or drag only reports a scroll code (SB_LINEDOWN, SB_THUMBTRACK,
// ...), and the bar moves when the program sets the position. Used by the SCROLLBAR control
// and by windows created with WS_VSCROLL or WS_HSCROLL.

#include <QScrollBar>
#include <functional>

#include "platform/win/WinCodes.h"
#include "platform/win/WinStructs.h"

namespace win::detail {

class ScrollBarLogic {
 public:
  // `report` receives each scroll code and, for the thumb codes, the thumb's position.
  ScrollBarLogic(QScrollBar* bar, std::function<void(UINT code, int pos)> report);

  // Takes the fields named by info.fMask; returns the position after clamping.
  int SetInfo(const SCROLLINFO& info, bool redraw);
  void GetInfo(SCROLLINFO* info) const;
  // Returns the previous position.
  int SetPos(int pos, bool redraw);
  int Pos() const { return m_info.nPos; }
  // The highest position the thumb can reach: nMax - (nPage - 1).
  int Limit() const;
  // There is something to scroll: the range holds more than a page.
  bool RangeNeeded() const;
  QScrollBar* Bar() const { return m_bar; }

 private:
  void Apply();
  void OnAction(int action);

  QScrollBar* m_bar;
  std::function<void(UINT, int)> m_report;
  SCROLLINFO m_info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
};

}  // namespace win::detail
