#pragma once
// A hyperlink: a static text drawn in a link colour (the hover colour while the pointer is over
// it, the visited colour once clicked), optionally underlined, with the hand cursor. A click
// tells the parent (STN_CLICKED) and, with shell execution on, opens the link's address (its
// URL, else its text) in the desktop's browser.
//
// User-interface thread only.

#include <QString>

#include "platform/win/AfxGdi.h"
#include "platform/win/Static.h"

class CXTHyperLink : public CStatic {
 public:
  CXTHyperLink() = default;
  ~CXTHyperLink() override = default;

  void SetURL(const QString& url) { m_strURL = url; }
  QString GetURL() const { return m_strURL; }
  void EnableShellExecute(BOOL bEnable) { m_bShellExecute = bEnable; }
  void SetUnderline(BOOL bUnderline);
  void SetColors(COLORREF link, COLORREF visited, COLORREF hover);
  BOOL IsVisited() const { return m_bVisited; }
  BOOL IsHover() const { return m_bHover; }
  // The colour the text is drawn in now.
  COLORREF CurrentColor() const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  QString m_strURL;
  BOOL m_bShellExecute = TRUE;
  BOOL m_bUnderline = TRUE;
  BOOL m_bVisited = FALSE;
  BOOL m_bHover = FALSE;
  COLORREF m_clrLink = RGB(0, 0, 238);
  COLORREF m_clrVisited = RGB(85, 26, 139);
  COLORREF m_clrHover = RGB(255, 0, 0);
  CFont m_underlineFont;
};
