#pragma once
// A picture file shown scaled into the view with its aspect ratio kept, changing from one
// picture to the next with a transition (a cross-fade, or at once). A missing file shows the
// default image, a skin picture recoloured for the theme. Clicks, double clicks, right clicks
// and the pointer are reported to the parent:
//   WM_VT_PICVIEW_CLICK (sent, wParam the view) 300 ms after a press no double click followed,
//   WM_VT_PICVIEW_DBLCLK (sent), WM_VT_PICVIEW_RBUTTONUP (sent, wParam the view),
//   WM_VT_PICVIEW_MOUSEMOVE (posted, key flags and point), WM_VT_PICVIEW_MOUSEHOVER (posted,
//   after the tooltip was refreshed), WM_VT_PICVIEW_MOUSELEAVE (posted).
//
// User-interface thread only.

#include <QString>
#include <memory>

#include "platform/win/AfxGdi.h"
#include "platform/win/GdiPlus.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/Wnd.h"

class CPicView : public CWnd {
 public:
  // Transition types.
  static constexpr int kTransitionNone = -1;
  static constexpr int kTransitionFade = 0;
  static constexpr int kTransitionZoom = 1;
  static constexpr int kTransitionVerticalSlide = 2;
  static constexpr int kTransitionHorizontalSlide = 3;
  // The view's timers.
  static constexpr UINT_PTR kTransitionTimer = 1;
  static constexpr UINT_PTR kClickTimer = 2;
  static constexpr UINT kClickDelayMs = 300;

  // One of the two pictures of a transition.
  struct Picture {
    QString path;
    CRect dest;             // where it goes, window coordinates
    int interval = 50;      // ms between transition steps
    float step = 0.05f;     // opacity change per step
    Gdiplus::ColorMatrix matrix;  // identity but the alpha factor [3][3], the opacity
    CRect source;           // picture pixels
    int width = 0, height = 0;

    Picture();
    float Opacity() const { return matrix.m[3][3]; }
    void SetOpacity(float opacity) { matrix.m[3][3] = opacity; }
  };

  CPicView();
  ~CPicView() override;

  using CWnd::Create;
  BOOL Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  // Stores the default image and shows it.
  void SetDefaultImage(const QString& path);
  // Shows a picture file with the current transition; the same path again does nothing, a
  // missing file shows the default image, and without one the call is ignored.
  void SetImage(const QString& path);
  // A type equal to the current one changes nothing; the known types set both pictures'
  // interval and step.
  void SetTransition(int type);
  int GetTransition() const { return m_nTransition; }

  // As the hover button's, without a delay setting.
  void SetToolTipText(const QString& text, BOOL activate = TRUE);
  void DestroyToolTip();
  const QString& GetToolTipText() const { return m_strToolTip; }
  CToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }

  const Picture& Incoming() const { return m_incoming; }
  const Picture& Outgoing() const { return m_outgoing; }
  // A w x h picture fitted into `dest` with its aspect ratio, centred.
  static CRect FitRect(const CRect& dest, int width, int height);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  void ComputeTransitionFrame();
  void DrawPictures(CDC* dc);
  void ReloadDefaultBitmap();
  std::unique_ptr<Gdiplus::Bitmap> OpenPicture(const Picture& picture) const;
  void ReadSize(Picture& picture) const;
  LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const;
  void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;

  QString m_strToolTip;
  std::unique_ptr<CToolTipCtrl> m_pToolTip;
  int m_nTransition = kTransitionNone;
  Picture m_incoming;
  Picture m_outgoing;
  CRect m_rcClient;
  CDC m_memDC;
  CBitmap m_memBitmap;
  BOOL m_bDblClk = FALSE;
  QString m_strDefaultImage;
  HBITMAP m_hDefaultBitmap = nullptr;  // owned, recoloured for the theme
  BOOL m_bTracking = FALSE;
};
