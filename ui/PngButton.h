#pragma once
// A second image button, drawn from one picture of four frames side by side (normal, hover,
// pressed, disabled) with GDI+. It tracks hover and leave like the hover button, keeps a
// tooltip, erases no background, takes a double click as a press, and after every focus
// change, press, release, hover and leave repaints the part of its parent under it.
// The player makes none; nothing in it hands one a picture. User-interface thread only.

#include <QString>
#include <memory>

#include "platform/win/AfxGdi.h"
#include "platform/win/Button.h"
#include "platform/win/GdiPlus.h"
#include "ui/ButtonToolTip.h"

class CPngButton : public CButton {
 public:
  CPngButton() = default;
  ~CPngButton() override;

  // The picture of the four frames (the button's width is a quarter of it).
  void SetImage(std::unique_ptr<Gdiplus::Image> image) { m_pImage = std::move(image); }
  // As the hover button's: an empty text changes nothing.
  void SetToolTipText(const QString& text, BOOL activate = TRUE);
  BOOL IsHover() const { return m_bHover; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  // The parent's pixels under the button, and the button itself when the parent clips its
  // children, drawn again now.
  void RedrawUnder();

  std::unique_ptr<Gdiplus::Image> m_pImage;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  CButtonToolTip m_toolTip;
};
