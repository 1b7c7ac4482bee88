#pragma once
// The settings dialog's tab control: tabs down its left side, each with a 16 x 16 image from a
// strip and a caption, and one page per tab. A page is a window of the tab control's parent
// (made before the control, so it lies above it); the control places the pages over its page
// area and shows the selected one only. A click on a tab selects it.
//
// Threading: user-interface thread only.

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"

#include <QString>
#include <vector>

class CXTPTabControl : public CWnd {
 public:
  // The tab strip's width and one tab's height, in pixels.
  static constexpr int kTabWidth = 96;
  static constexpr int kTabHeight = 28;

  CXTPTabControl() = default;
  ~CXTPTabControl() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The images of the tabs: 16 x 16 tiles of a bitmap file, recoloured for the theme, magenta
  // transparent. FALSE when the file cannot be loaded (the tabs then show no image).
  BOOL SetImageStrip(const QString& path);
  // Inserts a tab before `index` (the count appends) holding `page`; the first tab inserted is
  // selected. Returns the tab's index, -1 for an index out of range.
  int InsertItem(int index, const QString& caption, CWnd* page, int image);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // -1 without tabs.
  int GetCurSel() const { return m_nSelected; }
  // Shows the tab's page and hides the others; FALSE for an index out of range.
  BOOL SetCurSel(int index);
  // The area the pages take, in the control's client coordinates.
  CRect GetPageRect() const;
  // The tab at a client point, or -1.
  int HitTest(CPoint point) const;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  struct Item {
    QString caption;
    CWnd* page;
    int image;
  };
  CRect TabRect(int index) const;
  void PlacePages();
  void DrawTab(CDC& dc, int index);

  std::vector<Item> m_items;
  int m_nSelected = -1;
  CBitmap m_bmpImages;
};
