#pragma once
// CEditList: the song list of the main window, an owner-data report list whose rows are the
// songs of the shown list. The window that shows it (ISongListHost, the list's owner) supplies
// the cell texts through LVN_GETDISPINFO and handles double and right clicks; the list draws
// its rows in the skin colours, the playing row, four columns of action icons (4 to 7) and a
// column of rating stars (8), posts WM_VT_LIST_CELL_ACTION (row, column) to its owner for a
// click on a link text or an action icon, opens a delayed editor for the title, artist and
// album cells and stores the edited text into the song, sends WM_VT_LIST_DELETE_KEY to the
// controller (the application's main window) on Delete, and starts drags of its selected rows
// (SongDragData.h). User-interface thread.

#include <memory>

#include "platform/win/AfxGdi.h"
#include "platform/win/DragDrop.h"
#include "platform/win/ListCtrl.h"
#include "ui/SortHeaderCtrl.h"

class ISongListHost;

class CEditList : public CListCtrl {
 public:
  // The columns whose behaviour the list implements.
  static constexpr int kTitleColumn = 1;
  static constexpr int kAlbumColumn = 3;
  static constexpr int kFirstIconColumn = 4;
  static constexpr int kLastIconColumn = 7;
  static constexpr int kStarColumn = 8;
  static constexpr int kFillerColumn = 9;
  static constexpr UINT kEditTimer = 1112;
  static constexpr UINT kEditorId = 4660;

  CEditList();
  ~CEditList() override;

  // Creates the list when it has no window yet and registers the drop target when the switch
  // is on. FALSE when there is no window afterwards.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

  // The window that shows the list; not owned, it outlives the list's window.
  void SetHost(ISongListHost* host) { m_pHost = host; }
  // The drop target registered for the window at creation (or at once when the window exists
  // and the switch is on); the list owns it.
  void SetDropTarget(std::unique_ptr<COleDropTarget> target);
  void SetDropTargetSwitch(BOOL on) { m_bDropTarget = on; }
  // The icon strip (20 x 20 tiles) and the star strip (13 x 13 tiles); not owned, they must stay
  // alive while the list draws with them.
  void SetIconBitmaps(HBITMAP icons, HBITMAP stars);

  // The filler column takes the client width the columns before it leave (none when they
  // need it all), so the list scrolls sideways only when those do not fit. Runs on every size
  // change.
  void FitFillerColumn();

  // The row drawn as playing; -1 for none.
  void SetPlayingItem(int row);
  int GetPlayingItem() const { return m_nPlayingItem; }
  // Makes the row the top row; 0 for a row outside the list.
  BOOL ScrollToItem(int row);
  // The list's window rectangle (screen) when the last drag started; a drag of this list is on.
  CRect GetDragStartRect() const { return m_rcDragStart; }
  BOOL IsDragging() const { return m_bDragging; }

  // The image rectangle of small image `image` centred in the cell; FALSE when there is none
  // (no image list, no such image, a cell of no width).
  BOOL CalcImageRect(int row, int column, int image, CRect& rect) const;
  // The fixed colour of a focused row's icon and star cells in the current colour theme.
  static COLORREF FocusColor();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetItemCount(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
  afx_msg void OnClick(NMHDR* header, LRESULT* result);
  afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // Cell colours by row (EditListDraw.cpp).
  COLORREF CellBackground(int row) const;
  COLORREF CellText(int row) const;
  COLORREF SelectionBackground() const;
  void DrawIconCell(CDC* dc, int row, int column, int tile, COLORREF back) const;
  void DrawStars(CDC* dc, int row, int variant, int rating, COLORREF back) const;
  // The parts of a cell that react to the mouse; FALSE when the cell has none.
  BOOL LinkHitArea(int row, int column, CRect& area) const;
  BOOL ActionHitArea(int row, int column, CRect& area) const;
  void BeginCellEdit(int row, int column);
  void InvalidateRow(int row);

  ISongListHost* m_pHost = nullptr;
  HCURSOR m_hHand;
  HCURSOR m_hArrow;
  int m_nLastClickRow = -1;
  int m_nEditColumn = -1;
  int m_nPlayingItem = -1;
  CSortHeaderCtrl m_header;
  HBITMAP m_hIconStrip = nullptr;
  HBITMAP m_hStarStrip = nullptr;
  std::unique_ptr<COleDropTarget> m_dropTarget;
  BOOL m_bDropTarget = TRUE;
  COleDataSource m_dataSource;
  BOOL m_bDragging = FALSE;
  CRect m_rcDragStart;
};
