#pragma once
// The skinned image button of the player windows. It draws one frame of a horizontal strip for
// its state, cuts its window to the shape of the strip's last (mask) frame by a colour key,
// blends the frame over the background it found under itself at its first paint, shows a
// tooltip, keeps a checked state and reports each click to its parent.
//
// Strips: 5 frames (normal, hover, pressed, disabled, mask) for a one-state button; 9 frames
// (the four unchecked, the four checked, mask) for a two-state one (created with
// BS_AUTOCHECKBOX). Every click toggles the checked state (a one-state button keeps it without
// drawing it) and then sends WM_COMMAND (id, BN_CLICKED) to the parent with the parent's own
// handle as lParam; the parent reads the new state with GetCheck.
//
// A strip that cannot be loaded leaves the frame size 0 x 0: the button draws as a standard push
// button and has no shape. User-interface thread only.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/AfxGdi.h"
#include "platform/win/Button.h"
#include "ui/ButtonToolTip.h"

// The button's blend of a frame pixel over the background (both 0x00RRGGBB): each channel
// (alpha * source + (255 - alpha) * background) >> 8, the top byte the source's; alpha 0 keeps
// the background.
std::uint32_t BlendPixel(int alpha, std::uint32_t background, std::uint32_t source);

class CHoverButtonEx : public CButton {
 public:
  CHoverButtonEx() = default;
  ~CHoverButtonEx() override;

  using CButton::Create;
  // BS_AUTOCHECKBOX in the style makes a two-state button.
  BOOL Create(const QString& lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID) override;
  // Loads the strip through the skin engine (recoloured for the theme) and sizes the window to
  // one frame. TRUE always; a file that cannot be loaded leaves no strip.
  BOOL LoadBitmap(const QString& path);
  // Shapes the window to the mask frame's pixels that are not `key` and blends from then on.
  void SetTransparentColor(COLORREF key);
  // Before Create: the blend's alpha (default 155) and whether a theme change reloads the strip
  // (default on).
  void SetAlpha(int alpha) { m_nAlpha = alpha; }
  void SetThemeReload(BOOL on) { m_bThemeReload = on; }
  // Movable: a right-button drag moves the button inside its parent, shown by a rubber band
  // while it lasts. Off by default, and the player never sets it.
  void SetMovable(BOOL on) { m_bMovable = on; }
  // Sets the checked state and repaints; nothing is sent to the parent.
  void SetCheck(int nCheck);
  int GetCheck() const { return m_bChecked; }
  // An empty text changes nothing; otherwise makes the tooltip when missing, sets its text
  // and (de)activates it.
  void SetToolTipText(const QString& text, BOOL activate = TRUE);

  CSize GetFrameSize() const { return m_frameSize; }
  BOOL IsTwoState() const { return m_bTwoState; }

  // The region of the pixels of `bitmap` that differ from `key`, or null without a bitmap.
  // The caller owns it.
  static HRGN BitmapToRegion(HBITMAP bitmap, COLORREF key);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSysColorChange();
  afx_msg void OnClicked();
  afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void EnsureOwnerDraw();
  void DrawBlended(CDC* itemDC, CDC* stripDC, int frame);
  // The dragged place in the parent's client coordinates, kept inside the parent.
  CRect DraggedRect(CPoint point) const;
  // Draws or removes (drawn twice) the rubber band on the parent.
  void ToggleBand(const CRect& band);

  BOOL m_bHover = FALSE;
  CSize m_frameSize{0, 0};
  CBitmap m_bmpStrip;
  CBitmap m_bmpMask;
  BOOL m_bTracking = FALSE;
  BOOL m_bShaped = FALSE;
  BOOL m_bBackgroundCaptured = FALSE;
  int m_nAlpha = 155;
  BOOL m_bChecked = FALSE;
  BOOL m_bTwoState = FALSE;
  UINT m_nID = 0;
  std::vector<std::uint32_t> m_background;  // 0xFFRRGGBB, one frame, from the first paint
  CButtonToolTip m_toolTip;
  BOOL m_bThemeReload = TRUE;
  QString m_strImagePath;
  BOOL m_bMovable = FALSE;
  BOOL m_bDragging = FALSE;
  CPoint m_ptDragStart;  // the press, in the button's client coordinates
  CRect m_rcBand;        // the band shown, in the parent's client coordinates
};
