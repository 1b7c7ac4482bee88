#pragma once
// One line of text over a skin image, typically the current song's title. A text that fits is
// centred; a wider one scrolls left one step per interval, pauses three seconds at each end and
// starts over. An empty text (after trimming) hides the control. With SetTransparent the
// background is a snapshot of what the parent painted beneath the control, taken at the first
// erase after the snapshot was cleared. Off screen its timers are held; its next paint starts
// the cycle again.
//
// User-interface thread only.

#include <QString>

#include "platform/win/AfxGdi.h"
#include "platform/win/Wnd.h"
#include "ui/OffScreen.h"

// What configures the marquee; the control reads the size, the two colours and the font.
struct RollTextParams {
  HWND hParent = nullptr;
  int nReserved = 0;
  int nWidth = 0;
  int nHeight = 0;
  int x = 0;
  int y = 0;
  COLORREF clrBack = 0;
  COLORREF clrText = 0;
  QString strFontFace;
  int nFontHeight = 0;
  BOOL bBold = FALSE;
};

class CHRollText : public CWnd {
 public:
  // The control's timers.
  static constexpr UINT_PTR kStepTimer = 3;        // one scrolling step
  static constexpr UINT_PTR kStartPauseTimer = 1;  // end of the pause at the start
  static constexpr UINT_PTR kEndPauseTimer = 2;    // end of the pause at the far end
  static constexpr UINT kPauseMs = 3000;

  CHRollText() = default;
  ~CHRollText() override = default;

  // Size, colours and font; the offset returns to 0. FALSE for null.
  BOOL SetParams(const RollTextParams* params);
  // Interval between steps (ms) and pixels per step; nothing scrolls or is placed until the
  // interval is positive.
  void SetSpeed(int nIntervalMs, int nStep);
  // The background picture (recoloured for the theme), stretched over the control; an empty
  // path or a file that cannot be loaded leaves the background colour.
  void SetBackImage(const QString& path);
  // Sets the text (trimmed) and starts its cycle again. TRUE.
  BOOL SetText(const QString& text);
  void SetTransparent(int bTransparent) { m_bTransparent = bTransparent; }
  // The next erase takes a new snapshot (before a colour-theme change).
  void ClearBackgroundSnapshot() { m_bSnapshotTaken = FALSE; }

  const QString& GetText() const { return m_strText; }
  int GetOffset() const { return m_nOffset; }
  int GetScrollRange() const { return m_nScrollRange; }
  BOOL IsScrolling() const { return m_bScrolling; }
  int GetTextWidth() const { return m_nTextWidth; }

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void StartScroll();
  void MeasureText();
  void StopTimers();
  void DrawBackground(CDC* dc, const CRect& client);

  int m_nTextHeight = 0, m_nHeight = 0;
  int m_nWidth = 0;
  int m_nTextWidth = 0;
  int m_nOffset = 0;
  int m_nScrollRange = 0;
  int m_nStep = 0;
  CFont m_font;
  QString m_strText;
  COLORREF m_clrText = 0;
  COLORREF m_clrBack = 0;
  int m_nInterval = 0;
  CBitmap m_bmpBack;
  QString m_strBackPath;
  BOOL m_bDirectionLeft = TRUE;
  BOOL m_bScrolling = FALSE;
  BOOL m_bTransparent = FALSE;
  BOOL m_bSnapshotTaken = FALSE;
  CBitmap m_bmpSnapshot;
  OffScreenHold m_offScreen;
};
