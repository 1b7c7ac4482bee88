#pragma once
// CFloatWnd: a tool panel that slides open from one edge of its full rectangle and closes the
// same way, a step every 8 ms. Fully open beside a main window whose right-hand pane is
// narrower than the panel, it widens that pane by moving the main window's splitter, and puts
// the splitter back when it has closed.
//
// User-interface thread. The splitter is not owned and must outlive the panel's animation (or
// be handed over as null before it goes).

#include "platform/win/AfxWin.h"

class CSSplitter;

class CFloatWnd : public CMiniFrameWnd {
 public:
  enum Direction {
    kGrowRight = 0,       // from the left edge to the right
    kGrowDown = 1,        // from the top edge downwards
    kSlideFromRight = 2,  // in from the right edge
    kGrowUp = 3,          // from the bottom edge upwards
  };
  static constexpr UINT_PTR kAnimateTimer = 1;
  static constexpr UINT kAnimatePeriodMs = 8;

  CFloatWnd() = default;
  ~CFloatWnd() override;

  // A hidden panel of `fullRect` (screen coordinates) owned by `owner`'s top-level window,
  // opening in `direction` in `steps` steps (at least 1). FALSE when the direction is unknown
  // or the window could not be made.
  BOOL CreatePanel(const RECT& fullRect, CWnd* owner, int direction, int steps, const QString& title = QString());
  // The main window's splitter whose right-hand pane makes room for the open panel; null: none.
  void SetSplitter(CSSplitter* splitter) { m_pSplitter = splitter; }

  // Starts opening (from where the panel stands now) or closing.
  void Open();
  void Close();

  int GetStep() const { return m_nStep; }
  int GetSteps() const { return m_nSteps; }
  bool IsOpening() const { return m_bOpening; }
  const CRect& GetFullRect() const { return m_rcFull; }
  // The panel's rectangle at `step`: the full rectangle cut to step x (extent / steps).
  CRect RectAtStep(int step) const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void FullyOpen();
  void FullyClosed();

  CRect m_rcFull;
  int m_nDirection = kGrowRight;
  int m_nSteps = 1;
  int m_nStep = 0;
  bool m_bOpening = false;
  CSSplitter* m_pSplitter = nullptr;
  int m_nRestoreRightWidth = -1;  // the right pane's width before the panel widened it
};
