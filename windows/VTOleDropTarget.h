#pragma once
// The drop target of the main window, of its song list and of its navigation tree (each of the
// three owns one, registered for its own window). It takes audio files dragged from the file
// manager onto the main window or the song list into the current list (switching to the local
// music first when that is no user play list), and songs dragged out of the song list onto a
// user play list of the tree. A drop on the main window also plays the first file dropped.
//
// The target finds the main window from the window it serves (that window or one of its
// parents), so one class serves all three.
//
// Threading: user-interface thread only.

#include "platform/win/DragDrop.h"

class CDirectUIItem;
class CVelotuneDlg;

class CVTOleDropTarget : public COleDropTarget {
 public:
  CVTOleDropTarget() = default;

  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT dropEffect, CPoint point) override;
  void OnDragLeave(CWnd* window) override;

  // The tree item shown as the drop target, or null.
  CDirectUIItem* m_pHighlightItem = nullptr;

 private:
  enum class Place { None, MainWindow, SongList, Tree };
  // Which of the main window's windows `window` is, with the main window; None (and null)
  // for any other window.
  static Place PlaceOf(CWnd* window, CVelotuneDlg** mainWindow);
  // Copy, or move while the song list's own drag is over the place where it started.
  static DROPEFFECT SongListEffect(CVelotuneDlg& main, CWnd* list, CPoint point);
  void SetHighlight(CVelotuneDlg& main, CDirectUIItem* item);
  BOOL DropFiles(CVelotuneDlg& main, bool onMainWindow, COleDataObject* data);
  BOOL DropSongsOnTree(CVelotuneDlg& main, COleDataObject* data, CPoint point);
};
