#pragma once
// What the song list (CEditList) asks of the window that shows it: the songs of the shown
// list, which cells are links and action icons, storing an edited song, and the busy indicator
// it keeps centred on itself. The main window implements it. User-interface thread.

#include "platform/win/WinTypes.h"

#include <functional>

class CWnd;
class IMedia;

class ISongListHost {
 public:
  virtual ~ISongListHost() = default;

  // The song of a row of the shown list (CMainDlg::m_pShowList); null without a shown list or
  // for a row outside it.
  virtual IMedia* ShownSong(int row) = 0;
  // CVelotuneDlg::IsLinkCell (row, column, 0) and CVelotuneDlg::IsButtonCell.
  virtual BOOL IsLinkCell(int row, int column, int unused) = 0;
  virtual BOOL IsButtonCell(int row, int column) = 0;
  // Rewrites the song's row in the library database (CVTMediaData::SaveMedia).
  virtual void SaveSong(IMedia* song) = 0;
  // The busy indicator of the main window, or null while there is none.
  virtual CWnd* BusyIndicator() = 0;
  // Runs `use` while no other thread can change the shown list (a scan filing songs into it
  // would move its entries): the list holds it over each whole paint of its rows.
  virtual void WithShownListHeld(const std::function<void()>& use) { use(); }
};
