#pragma once
// The skinned track bar of the player windows (seek bars with a buffer level, volume bars),
// drawn entirely from skin bitmaps: a channel in its back look (after the thumb) and its active
// look (before it), an optional buffer bitmap ahead of the thumb, and a thumb strip of three
// frames (normal, hot, pressed) whose white pixels are transparent. It moves by dragging,
// clicking and the navigation keys, shows its position as "%d%%" in a tooltip, and posts to the
// window it was created in (all with wParam the slider and lParam the position):
// WM_VT_SLIDER_MOVING while dragging, WM_VT_SLIDER_CHANGED at every left button up and after a
// navigation key, WM_VT_SLIDER_KILLFOCUS when it loses the focus.
//
// Loaders return FALSE for a file that cannot be loaded and leave that part undrawn. The files
// are loaded recoloured for the colour theme, and again after a theme change. A disabled
// slider (Enable(FALSE)) shows the plain back bitmap, no thumb, and ignores buttons and keys.
// User-interface thread only.

#include <QString>

#include "platform/win/AfxGdi.h"
#include "platform/win/ImageList.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/Wnd.h"

class CBitmapSlider : public CWnd {
 public:
  CBitmapSlider() = default;
  ~CBitmapSlider() override = default;

  using CWnd::Create;
  // Remembers the parent as the window the slider reports to. TRUE always.
  BOOL Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
  int GetRangeMin() const { return m_nMin; }
  int GetRangeMax() const { return m_nMax; }
  void SetPageSize(int nSize) { m_nPage = nSize; }
  void SetMargin(int nLeft, int nTop, int nRight, int nBottom);
  void SetMarginLeft(int nMargin) { m_nMarginLeft = nMargin; }
  void SetMarginTop(int nMargin) { m_nMarginTop = nMargin; }
  void SetMarginRight(int nMargin) { m_nMarginRight = nMargin; }
  void SetMarginBottom(int nMargin) { m_nMarginBottom = nMargin; }

  // The channel in its back look and, unless `active` is empty, its active look; the window
  // takes the back bitmap's size. An empty `back` unloads the channel (TRUE). `transparent`:
  // pixels of `key` show the parent through (key 0xFF000000: the colour of pixel (x, y)).
  BOOL SetBitmapChannel(const QString& back, const QString& active, BOOL transparent, COLORREF key, int x, int y);
  // The thumb strip: three frames side by side.
  BOOL SetBitmapThumb(const QString& path, BOOL transparent, COLORREF key);
  BOOL SetBitmapBuffer(const QString& path, BOOL transparent, COLORREF key, int x, int y);
  void SetDrawFocusRect(BOOL bDraw, BOOL bRedraw = FALSE);
  // The same geometry on the y axis: minimum at the top, the active part above the thumb.
  void SetVertical(BOOL bVertical) { m_bVertical = bVertical; }

  // Clamps to the range (first to the maximum, then to the minimum), updates the tooltip and
  // repaints; posts nothing.
  void SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  // The buffered level ahead of the thumb, in range units; 0 or less draws none.
  void SetBufferPos(int nPos);
  int GetBufferPos() const { return m_nBufferPos; }
  // Disabling during a drag ends the drag and releases the mouse.
  void Enable(BOOL bEnable = TRUE);
  BOOL IsEnabled() const { return m_bEnable; }

  // The thumb centre of a position on the window and on the channel bitmap, and the position
  // of a pixel, along the slider's axis. An empty range or a track no longer than the thumb
  // puts everything at the minimum.
  int PosToPixel(int nPos) const;
  int PosToBitmapPixel(int nPos) const;
  int PixelToPos(int nPixel) const;
  // The tooltip's text.
  QString ToolTipText() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  // What a loader was given, to load the part again in a new theme.
  struct PartFiles {
    QString path, active;
    BOOL transparent = FALSE;
    COLORREF key = 0;
    int x = 0, y = 0;
  };

  HBITMAP LoadPart(const QString& path, BOOL transparent, COLORREF key, int x, int y, CBitmap* bitmap, CBitmap* mask);
  void PrepareMask(CBitmap* bitmap, CBitmap* mask, COLORREF key, int x, int y);
  void DrawPart(CDC* dc, CBitmap* bitmap, CBitmap* mask, BOOL transparent, const CRect& dest, const CRect& source);
  void DrawChannel(CDC* dc, int thumb);
  void DrawThumb(CDC* dc, int thumb);
  void UnloadChannel();
  void UpdateToolTip();
  void Notify(UINT message) const;
  void ReadClientSize();

  // Along the slider's axis.
  int Along(CPoint point) const { return m_bVertical ? point.y : point.x; }
  int Length() const { return m_bVertical ? m_nHeight : m_nWidth; }
  int ChannelLength() const { return m_bVertical ? m_nChannelHeight : m_nChannelWidth; }
  int ThumbLength() const { return m_bVertical ? m_nThumbHeight : m_nThumbWidth; }
  int LeadMargin() const { return m_bVertical ? m_nMarginTop : m_nMarginLeft; }
  int TrailMargin() const { return m_bVertical ? m_nMarginBottom : m_nMarginRight; }
  int Centre(int length, int nPos) const;

  int m_nMax = 100;
  int m_nMin = 0;
  int m_nPos = 0;
  int m_nBufferPos = -1;
  int m_nPage = 20;
  CRect m_rect;
  int m_nChannelWidth = 0, m_nChannelHeight = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_nThumbWidth = 0, m_nThumbHeight = 0;
  int m_nBufferWidth = 0, m_nBufferHeight = 0;
  int m_nMarginLeft = 0, m_nMarginRight = 0, m_nMarginTop = 0, m_nMarginBottom = 0;
  int m_nGrabOffset = 0;
  BOOL m_bVertical = FALSE;
  BOOL m_bChannelActive = FALSE;
  BOOL m_bPressedThumb = FALSE;  // the third thumb frame while dragging; nothing sets it
  BOOL m_bChannelTransparent = FALSE;
  BOOL m_bThumbLoaded = FALSE, m_bChannelLoaded = FALSE;
  BOOL m_bBufferTransparent = FALSE, m_bBufferLoaded = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bFocus = FALSE;
  BOOL m_bDrawFocusRect = TRUE;
  BOOL m_bEnable = TRUE;
  BOOL m_bThumbHot = FALSE;
  CBitmap m_bmpChannel, m_bmpChannelMask, m_bmpChannelActive, m_bmpChannelActiveMask;
  CBitmap m_bmpBuffer, m_bmpBufferMask, m_bmpThumb;
  CImageList m_thumbImages;
  CToolTipCtrl m_toolTip;
  HWND m_hNotifyWnd = nullptr;
  PartFiles m_channelFiles, m_thumbFiles, m_bufferFiles;
};
