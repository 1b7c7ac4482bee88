#pragma once
// The floating desktop-lyrics window: a borderless, top-most, per-pixel-alpha layered popup
// showing the current line of the shared lyrics model in large outlined text filled with a
// vertical gradient (the colour scheme's unsung colours, the sung part growing in its sung
// colours). While the mouse is over it or its toolbar, the background is a translucent panel
// with a grey frame (an opaque strip of the toolbar's skin where the window system blends
// nothing) and the toolbar shows centred above it; half a second after the mouse has left both,
// they go. A line wider than the window scrolls left as it is sung.
//
// The picture window owns it (parent = owner), shows, hides and places it; the main window
// drives it with WM_VT_KLRC_START, _STOP, _PAUSE (sent) and _LINE (posted, wParam the new
// current index); each returns 0. Face, size and colour scheme come from the configuration.
// Threading: user-interface thread only.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/win/AfxGdi.h"
#include "platform/win/AfxWin.h"
#include "platform/win/GdiPlus.h"
#include "ui/OffScreen.h"

class CFloatLrcCtrlBar;
class CLyrics;

class CKLrcChildDlg : public CDialog {
 public:
  static constexpr UINT IDD = 161;
  static constexpr UINT_PTR kHoverTimer = 2;
  static constexpr UINT kHoverIntervalMs = 500;
  static constexpr UINT_PTR kSungTimer = 8;
  static constexpr UINT kSungIntervalMs = 100;
  static constexpr UINT_PTR kParentTimer = 121;
  static constexpr UINT kParentIntervalMs = 500;
  // The constant alpha over the per-pixel alpha of the picture.
  static constexpr BYTE kWindowAlpha = 200;
  // Shown for a line without text.
  static constexpr QStringView kDotsText = u".  .  .  .  .  .";

  // The length of the current song in whole seconds (CMainDlg::GetSongLength): FALSE when
  // unknown.
  using SongLengthSource = std::function<BOOL(int& seconds)>;
  // The play position in milliseconds (CMainDlg::GetPlayPosition): FALSE when there is none.
  using PositionSource = std::function<BOOL(qint64& milliseconds)>;

  explicit CKLrcChildDlg(CWnd* pParent = nullptr);
  ~CKLrcChildDlg() override;

  // Before Create: the shared model (not owned; it outlives the window), where the song length
  // comes from, and whether the "_win7" layout is in use (it measures text smaller).
  void SetLyrics(CLyrics* pLyrics) { m_pLyrics = pLyrics; }
  void SetSongLengthSource(SongLengthSource source) { m_songLength = std::move(source); }
  void SetPositionSource(PositionSource source) { m_position = std::move(source); }
  // Called when the window shows: the main window's lyric line may wait for it.
  void SetShownHandler(std::function<void()> shown) { m_shown = std::move(shown); }
  void SetWin7Layout(BOOL bWin7) { m_bWin7Layout = bWin7; }
  CLyrics* GetLyrics() const { return m_pLyrics; }

  BOOL OnInitDialog() override;

  // Shows or hides the window with its toolbar; SW_SHOW also makes it top-most, hovered and
  // drawn, and what waited while it was hidden goes on in step with the position played.
  void ShowLyrics(int nCmdShow);
  // The sung part and the scroll of the current line as the timer would have left them at
  // `positionMs`, drawn.
  void FollowPosition(qint64 positionMs);
  // Centres the toolbar above `rect` (screen coordinates), its bottom on the rectangle's top;
  // hides it while this window is hidden.
  void PlaceToolBar(const CRect& rect);
  // The text size in pixels, at once: the window takes the height that gives it (the size and
  // the margin), keeping its bottom edge where its owner placed it, and the toolbar follows.
  void SetTextSize(int size);
  // Draws the window through a layered update, only what changed since the last drawing;
  // nothing while it is hidden.
  void Redraw();
  // The width of the window's text in the configured face and size, from the text origin;
  // also sets m_rcText.
  float Measure();
  // The text the window shows now: the current line, a dots line for an empty one, or the
  // welcome text without lines (`idle`).
  QString ShownText(bool* idle = nullptr, bool* dots = nullptr) const;
  // The mouse moved over the window's non-client area (or the picture window's, handed on):
  // the hover look and the toolbar, drawn again for HTCAPTION.
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);

  CFloatLrcCtrlBar* GetToolBar() const { return m_pToolBar.get(); }

  // ---- State, in the order of its description ----
  std::unique_ptr<CFloatLrcCtrlBar> m_pToolBar;
  int m_nFontSize = 48;  // em size of the text in pixels
  QString m_strFontFace;
  float m_fTextX = 0;
  float m_fTextY = 10.0f;
  Gdiplus::RectF m_rcText;
  int m_nSungWidth = 0;
  int m_bDragOnHit = 1;  // the whole window drags as its caption
  int m_bStopped = 1;
  int m_bPaused = 0;
  int m_nSongLength = 0;  // seconds, taken at each start
  int m_bScrolling = 0;
  Gdiplus::Color m_clrBack;
  Gdiplus::Color m_clrBorder;
  int m_bInited = 0;
  float m_fScale = 0.75f;  // points to pixels when measuring

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnKlrcStart(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnKlrcStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnKlrcPause(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnKlrcLine(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  bool HasEntries() const;
  // How the toolbar is shown along with a ShowWindow command of this window.
  static int ToolBarCommand(int nCmdShow);
  // The hover look: panel and frame, the toolbar, the focus and the end-of-hover timer.
  void Hover(bool redraw);
  void EndHover();
  // Timer 8: the sung part grows by the pace of the current line (AddSungStep), drawn.
  void GrowSungPart();
  // One step of the sung part; false without a current line to grow.
  bool AddSungStep();
  // The current line from its start: nothing sung, the text centred or at the left edge.
  void StartLine();
  // Timer 121: whether the window drags by itself follows the picture window's visibility.
  void FollowParent();
  // Before a redraw of a scrolling line: the text moves left towards its end.
  void ScrollText(int clientWidth);
  // Milliseconds from the current (last) entry to the end of the song.
  qint64 RestOfSong(int line) const;
  int ClientWidth() const;

  // The lyric's text drawn unsung (outline and gradient) and sung (the sung gradient alone), as
  // a redraw draws them; the sung part's growth then costs a copy, not the text drawn anew.
  struct TextLayers {
    QString text, face;
    int size = 0, scheme = 0, width = 0, height = 0;
    float x = 0, y = 0, left = 0, top = 0, textWidth = 0, textHeight = 0;
    bool idle = false;
    std::unique_ptr<Gdiplus::Bitmap> unsung, sung;
    unsigned generation = 0;  // counts the drawings
    bool SameKey(const TextLayers& other) const;  // all but the pictures
  };
  // The layers for the text and place a redraw has now, drawn when they changed.
  const TextLayers& CurrentTextLayers(const QString& shown, bool idle, int scheme, int cw, int ch);
  // The part of the frame the next picture draws: the whole, the strip the sung part's growth
  // changed, or an empty rectangle for nothing; none when there is no frame to draw into.
  std::optional<Gdiplus::Rect> FrameArea(CDC& windowDC, const TextLayers& layers, bool composited, bool opaqueStrip,
                                         int cw, int ch);
  // Draws the picture inside `area` of the frame (selected in `canvasDC`), the window's client
  // size `cw` x `ch`.
  void ComposeFrame(CDC& windowDC, CDC& canvasDC, const Gdiplus::Rect& area, const TextLayers& layers,
                    bool opaqueStrip, int cw, int ch);

  // The picture last handed to the window. While only the sung part grows, a redraw draws the
  // strip it changed and hands over only that.
  struct Frame {
    CBitmap canvas;
    std::unique_ptr<Gdiplus::Bitmap> layer;  // the text with its sung part
    int width = 0, height = 0;
    unsigned layers = 0;  // the text layers' generation
    Gdiplus::ARGB back = 0, border = 0;
    bool composited = false, opaqueStrip = false, drawn = false;
    int sungWidth = 0;
  };
  Frame m_frame;

  CLyrics* m_pLyrics = nullptr;
  SongLengthSource m_songLength;
  PositionSource m_position;
  std::function<void()> m_shown;
  OffScreenHold m_offScreen;
  BOOL m_bWin7Layout = FALSE;
  TextLayers m_textLayers;
  // The last measure: the same text in the same face, size and scale measures the same, so a
  // tick of the sung part measures nothing.
  struct Measured {
    QString text, face;
    int size = 0;
    float scale = 0, width = 0, height = 0;
  };
  Measured m_measured;
};
