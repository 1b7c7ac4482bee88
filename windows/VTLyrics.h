#pragma once
// The scrolling lyric view of the lyrics panel: every line of the shared lyrics model drawn
// centred one below the other, the current line in a highlight colour at mid-height, moved up by
// a scroll timer at the pace of the song between the main window's line messages. The user drags
// the lines to seek (WM_VT_LYRICS_SEEK to the main window), moves the timing by half seconds
// (context menu, wheel) and copies the lyrics; a stop after such a move stores the adjusted text.
//
// Driven by the main window with WM_VT_LYRICS_START, _STOP, _PAUSE and _LINE (sent), which
// return 0 (LINE: 1 when the view has lines). Off screen the scroll timer is held; at the next
// paint the current line stands at mid-height again and the scroll goes on from there.
// Threading: user-interface thread only.

#include <functional>

#include <QString>

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"
#include "ui/OffScreen.h"

class CLyrics;

class CVTLyrics : public CWnd {
 public:
  // The control id of the view in the lyrics panel's dialog.
  static constexpr UINT kControlId = 1009;
  // The main window's elapsed-time label ("mm:ss"), read for the half-second steps.
  static constexpr int kElapsedLabelId = 1027;
  static constexpr UINT_PTR kScrollTimer = 8;
  static constexpr UINT kScrollIntervalMs = 200;
  // Context-menu commands.
  static constexpr UINT kCmdCopy = 2;
  static constexpr UINT kCmdForward = 3;
  static constexpr UINT kCmdBack = 4;
  // Posted for a drop after the last line; the main window seeks to 99 percent.
  static constexpr int kSeekPastEnd = -30000;

  CVTLyrics();
  ~CVTLyrics() override;

  // Creates the view as child `id` of `parent` at `rect`; FALSE when the window cannot be made.
  BOOL CreateView(CWnd* parent, const CRect& rect, UINT id);
  // The shared model (not owned; it outlives the view). NULL: the view paints nothing.
  void SetLyrics(CLyrics* pLyrics) { m_pLyrics = pLyrics; }
  // The window that receives WM_VT_LYRICS_SEEK and holds the elapsed-time label; NULL (the
  // default) stands for the view's top-level window, which the main window is.
  void SetMainWindow(HWND hMain) { m_hMainWnd = hMain; }
  void SetBackColor(COLORREF color) { m_crBack = color; }
  void SetLineColor(COLORREF color) { m_crText = color; }
  void SetHighlightColor(COLORREF color) { m_crHighlight = color; }
  // Called at each paint: the view is on screen (the main window's lyric line may wait for it).
  void SetPaintedHandler(std::function<void()> painted) { m_painted = std::move(painted); }

  // After a seek of the main window: makes the line current at `time` ms. -1 without lines or
  // when no line qualifies, 0 before the first or after the last line (the lines stand still),
  // 1 for a line between (they move at that line's pace).
  int SeekToTime(unsigned int time);
  // The half-second steps (the context menu's items 3 and 4, the wheel). Nothing without lines.
  void StepForward() { Step(+kStepMs); }
  void StepBack() { Step(-kStepMs); }
  // Puts the lyrics on the clipboard as CF_TEXT, one line each ending in CR LF.
  void CopyLyrics();

  // The colour of the current line at fade step `step`: from the highlight towards the line
  // colour by a quarter of their distance per step, byte by byte.
  static COLORREF FadeColor(COLORREF highlight, COLORREF text, int step);

  // ---- State, in the order of its description ----
  int m_bTracking = 0;
  int m_nLabelTime = 0;
  int m_nAdjustment = 0;  // sum of the half-second steps since the last stop (ms)
  CLyrics* m_pLyrics = nullptr;
  HCURSOR m_hCursor = nullptr;
  HCURSOR m_hDragCursor = nullptr;
  CDC m_dcMem;
  CRect m_rcDraw;
  CRect m_rcClient;
  int m_bDragging = 0;
  int m_nTop = 0;     // y of the top of line 0
  int m_nCurTop = 0;  // y of the top of the current line
  int m_nDragStartY = 0;
  int m_nDragY = 0;
  int m_bHalted = 1;  // the scroll timer does not move the lines
  int m_bPaused = 0;
  LOGFONT m_lfFont{};
  CFont m_font;
  QString m_strCurText;
  COLORREF m_crBack = 0;
  COLORREF m_crText = 0;
  COLORREF m_crHighlight = 0;
  QString m_strIdleText;  // shown without lines; the main window sets it for songs without lyrics
  float m_fSpeed = 0;      // pixels per scroll tick
  float m_fScrollRest = 0; // fraction of a pixel carried between ticks
  int m_nFadeStep = 0;     // paints of the current line since it became current

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnLyricsStart(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsPause(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLyricsLine(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kStepMs = 500;

  bool HasLines() const;
  int LastIndex() const;
  int Pitch() const { return m_lfFont.lfHeight + 4; }
  int HalfHeight() const { return m_rcDraw.Height() / 2; }
  // The current line's top at mid-height; invalidates.
  void Reposition();
  // m_nTop with the current line's top at mid-height.
  int CurrentLineTop() const;
  // The pace of line `index` (index < the last index).
  void SetSpeedFor(int index);
  // One move of the scroll: the rest grows by the speed, its whole pixels move m_nTop.
  int TakeWholePixels();
  void Step(int amount);
  void ReadElapsedTime();
  HWND MainWindow() const;
  void DrawPicture(CDC& target);
  // m_nTop while the lines follow the mouse.
  int DraggedTop() const;

  HWND m_hMainWnd = nullptr;
  OffScreenHold m_offScreen;
  std::function<void()> m_painted;
};
