#pragma once
// CBalloonMsgCtrl: a balloon message popup: a rounded box with a stem pointing at an anchor
// point, a title and a body text in their own fonts and colours, a close box, and a drop
// shadow. The whole box moves like a caption. After its delay it fades out in ten steps and
// hides; the mouse over it stops the fade and leaving starts it again. It follows the anchor
// window when that moves, and is not skinned.
//
// User-interface thread. The caller owns the object; closing destroys the window only.

#include <QString>
#include <memory>

#include "platform/win/AfxWin.h"
#include "platform/win/GdiPlus.h"
#include "ui/WndShadow.h"

class CBalloonMsgCtrl : public CWnd {
 public:
  // Option flags of Create.
  static constexpr DWORD kShowCloseBox = 0x1;
  static constexpr DWORD kCloseOnAnyClick = 0x2;

  static constexpr UINT_PTR kFollowTimer = 101;  // 100 ms: follows the anchor window
  static constexpr UINT_PTR kFadeTimer = 102;    // 300 ms: one fade step
  static constexpr UINT_PTR kDelayTimer = 103;   // the wait before the fade
  static constexpr int kFadeSteps = 10;
  static constexpr COLORREF kCloseBoxColor = 0x00D1A48F;
  static constexpr COLORREF kCloseCrossColor = 0x009D6B4F;

  CBalloonMsgCtrl();
  ~CBalloonMsgCtrl() override;

  // Before Create: colours, the alpha it starts with, the shadow's look (CWndShadow's ranges),
  // the tip of the close box (none when empty).
  void SetColors(COLORREF border, COLORREF background, COLORREF title, COLORREF body);
  void SetStartAlpha(BYTE alpha) { m_nStartAlpha = alpha; }
  void SetShadow(BYTE darkness, BYTE sharpness, int size, int offsetX, int offsetY);
  void SetCloseTip(const QString& text) { m_strCloseTip = text; }

  // Shows the balloon with its stem's tip at `anchor` (screen coordinates), above the point
  // when it fits on the screen, else below. `anchorWnd` (may be null) is followed when it
  // moves. The fade starts after `fadeDelayMs` (0: the balloon stays). FALSE when the window
  // could not be made.
  BOOL Create(const QString& title, const QString& body, POINT anchor, CWnd* anchorWnd, UINT fadeDelayMs,
              DWORD options = kShowCloseBox);
  // Destroys the window.
  void Close();

  // The alpha after fade step `step` (1 to 10) of a balloon that starts at `start`.
  static BYTE FadeAlpha(BYTE start, int step);
  BYTE GetAlpha() const { return m_nAlpha; }
  int GetFadeStep() const { return m_nFadeStep; }
  bool IsFading() const { return m_bFading; }
  // In client coordinates; empty without a close box.
  CRect GetCloseBoxRect() const { return m_rcCloseBox; }
  // The box without the stem, in client coordinates.
  CRect GetBoxRect() const { return m_rcBox; }
  const CWndShadow& Shadow() const { return m_shadow; }

  // Hands the mouse messages to the close box's tip.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg LRESULT OnNcMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Sizes the box for the texts and places it at the anchor; returns the window rectangle.
  CRect Layout();
  // The box and stem as a region in client coordinates.
  HRGN MakeShape() const;
  // Draws the whole balloon into m_bmpPicture.
  void Paint();
  // Shows the picture at the current alpha.
  void Present();
  void StartFade();
  void StopFade();
  void TrackLeave(bool nonClient);

  CToolTipCtrl m_tooltip;
  CBitmap m_bmpPicture;
  CWndShadow m_shadow;
  QString m_strTitle;
  QString m_strBody;
  std::unique_ptr<Gdiplus::Font> m_pTitleFont;
  std::unique_ptr<Gdiplus::Font> m_pBodyFont;
  QString m_strCloseTip;
  BYTE m_nShadowDarkness = 60;
  BYTE m_nShadowSharpness = 4;
  int m_nShadowSize = 0;
  int m_nShadowX = 3;
  int m_nShadowY = 3;
  CPoint m_ptAnchor;
  HWND m_hAnchorWnd = nullptr;
  CRect m_rcAnchorWnd;  // the anchor window's rectangle when last looked at
  CRect m_rcBox;
  CRect m_rcCloseBox;
  CRect m_rcTitle;
  CRect m_rcBody;
  CPoint m_ptStem[3];
  int m_nStemWidth = 14;
  int m_nStemHeight = 12;
  int m_nCornerRadius = 8;
  COLORREF m_clrBorder = RGB(118, 118, 118);
  COLORREF m_clrBackground = RGB(255, 255, 225);
  COLORREF m_clrTitle = RGB(0, 0, 0);
  COLORREF m_clrBody = RGB(0, 0, 0);
  BYTE m_nStartAlpha = 255;
  BYTE m_nAlpha = 255;
  DWORD m_dwOptions = 0;
  UINT m_nFadeDelay = 0;
  int m_nFadeStep = 0;
  bool m_bFading = false;
  bool m_bTracking = false;
};
