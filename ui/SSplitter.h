#pragma once
// CSSplitter: divides its client area between two child windows, side by side (vertical split,
// mode 1) or one above the other (horizontal split, mode 2), with a bar the user drags. The
// position is kept in the application's profile per control id ("splt\init_v<id>"
// "VertSplitPos", "splt\init_h<id>" "HorizSplitPos"), restored by Create and saved when the
// window is destroyed. A horizontal split can hold several alternative top panes under keys
// and hide its bottom pane; a vertical one can fold its right pane away with a button on the
// bar. The panes become the splitter's children, owned by the window that made the splitter,
// and are not owned by it. User-interface thread.

#include <QString>
#include <map>
#include <memory>

#include "platform/win/Static.h"

class CHoverButtonEx;

class CSSplitter : public CStatic {
 public:
  static constexpr DWORD kVertical = 0x1;    // style bit of Create: left and right panes
  static constexpr DWORD kHorizontal = 0x2;  // top and bottom panes
  static constexpr UINT kSideButtonId = 7658;
  static constexpr COLORREF kDefaultBarColor = 0x00DCDCC8;

  CSSplitter();
  ~CSSplitter() override;

  // Makes the splitter (the style's mode bit chooses the split), takes the two panes (either
  // may be null) and the two minimum sizes, and lays them out at the position of the profile.
  // FALSE only when the window could not be made.
  BOOL Create(DWORD style, CWnd* parent, CWnd* first, CWnd* second, UINT id, const RECT& rect,
              int firstMinimum, int secondMinimum);

  void SetBarWidth(int pixels) { m_nBarWidth = pixels; }
  int GetBarWidth() const { return m_nBarWidth; }
  void SetMinPaneWidths(int left, int right) {
    m_nMinLeft = left;
    m_nMinRight = right;
  }
  // 1 vertical, 2 horizontal, 0 before Create.
  int GetMode() const { return m_bVertical ? 1 : m_bHorizontal ? 2 : 0; }

  // Vertical: the left pane ends at `position`; horizontal: the bottom pane starts there. Not
  // clamped.
  void SetSplitPos(int position);
  // Vertical: the bar goes to the point's x, clamped by the minimum widths.
  void SetVertSplitPos(CPoint point);
  int GetRightPaneWidth() const { return m_rcRight.Width(); }
  // Vertical: a resize keeps the right pane's width and gives the left pane what the splitter
  // gains or loses (a side panel beside the main content); by default the left pane keeps its
  // width.
  void SetKeepRightWidth(BOOL keep) { m_bKeepRightWidth = keep; }

  // Alternative top panes of a horizontal split, by key.
  void AddTopPane(int key, CWnd* window, CWnd* owner);
  void RemoveTopPane(int key);
  void ShowTopPane(int key);
  void HideBottomPane();
  void ShowBottomPane();
  // The fold button on the bar of a vertical split, with "slider_side.bmp" of `skinFolder`.
  void CreateSideButton(const QString& skinFolder);

  // The bar colour for a skin colour 15: 0x323232 less, as one 32-bit number, or 0x323232
  // when the colour is not above it.
  static COLORREF BarColorFor(COLORREF buttonFace);
  COLORREF GetBarColor() const { return m_clrBar; }
  // The panes' rectangles in client coordinates.
  const CRect& LeftRect() const { return m_rcLeft; }
  const CRect& RightRect() const { return m_rcRight; }
  const CRect& TopRect() const { return m_rcTop; }
  const CRect& BottomRect() const { return m_rcBottom; }
  const CRect& VertBarRect() const { return m_rcVertBar; }
  const CRect& HorzBarRect() const { return m_rcHorzBar; }
  BOOL IsRightCollapsed() const { return m_bRightCollapsed; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnSysColorChange();
  afx_msg void OnSideButton();
  DECLARE_MESSAGE_MAP()

 private:
  CRect Client() const;
  QString Section(const char* prefix) const;
  void LayoutVertical(int x);
  void LayoutHorizontal(int y);
  int ClampVertical(int x) const;
  int ClampHorizontal(int y) const;
  // The dragged bar's line, drawn inverted on the parent: drawing it again removes it.
  void DrawTrackLine();
  // Escape: the drag is dropped and the bar stays where it was.
  void EndDrag();

  BOOL m_bVertical = FALSE;
  BOOL m_bHorizontal = FALSE;
  CWnd* m_pLeft = nullptr;
  CWnd* m_pRight = nullptr;
  CWnd* m_pTop = nullptr;
  CWnd* m_pBottom = nullptr;
  std::map<int, CWnd*> m_topPanes;
  int m_nMinLeft = 0;
  int m_nMinRight = 0;
  int m_nMinTop = 0;
  int m_nMinBottom = 0;
  int m_nBarWidth = 1;
  UINT m_nID = 0;
  int m_nLeftWidth = 0;
  int m_nBottomHeight = 0;
  CRect m_rcLeft, m_rcRight, m_rcTop, m_rcBottom, m_rcVertBar, m_rcHorzBar;
  CRect m_rcDragWindow;  // the splitter's window rectangle (screen) when the drag started
  CRect m_rcBarAtDragStart;
  BOOL m_bDragging = FALSE;
  BOOL m_bCaptured = FALSE;
  CPoint m_ptDrag;
  HWND m_hPrevFocus = nullptr;
  BOOL m_bBottomHidden = FALSE;
  std::unique_ptr<CHoverButtonEx> m_pSideButton;
  BOOL m_bRightCollapsed = FALSE;
  BOOL m_bKeepRightWidth = FALSE;
  int m_nSizedWidth = 0;  // the client width of the last resize
  int m_nRightWidthAtCollapse = 0;
  COLORREF m_clrBar = kDefaultBarColor;
};
