#pragma once
// The lyrics settings' preview: an edit control that paints the sample text in the chosen face
// and size as the desktop lyrics draw it, outlined and filled with the text gradient, its left
// half in the sung colours; a sample larger than the box is scaled down to fit it. Setters
// repaint nothing; the page invalidates after them.
//
// Threading: user-interface thread only.

#include "platform/win/AfxWin.h"
#include "platform/win/GdiPlus.h"

#include <QString>
#include <cstdint>

class CLyricPreviewEdit : public CEdit {
 public:
  CLyricPreviewEdit();
  ~CLyricPreviewEdit() override;

  void SetFace(const QString& face) { m_strFace = face; }
  void SetSize(int size) { m_nSize = size; }
  // The not-yet-sung text gradient, and the sung part's (ARGB, top and bottom).
  void SetColors(std::uint32_t top, std::uint32_t bottom) {
    m_clrTop = top;
    m_clrBottom = bottom;
  }
  void SetPlayedColors(std::uint32_t top, std::uint32_t bottom) {
    m_clrPlayedTop = top;
    m_clrPlayedBottom = bottom;
  }
  // The four colours of a colour scheme (0 to 3; others read as 0).
  void SetScheme(int scheme);

  QString m_strFace;
  std::uint32_t m_clrTop;
  std::uint32_t m_clrBottom;
  std::uint32_t m_clrPlayedTop;
  std::uint32_t m_clrPlayedBottom;
  int m_nSize = 48;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnChange();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The outlined, gradient-filled sample with its sung half, at true size; `areaWidth` is the
  // width the half is limited to.
  void DrawSample(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& textPath,
                  const Gdiplus::GraphicsPath& outlinePath, const Gdiplus::RectF& bounds, int areaWidth) const;
};
