#pragma once
// CAnyDigiClock: a minutes-and-seconds clock (mm:ss) drawn from a strip of ten digit pictures
// side by side. A ticker thread advances it once a second while it runs; after 59:59 it
// starts again at 00:00. The digits are composed into an image of their own, which the paint
// copies to the window without erasing the background.
//
// Threads: the object belongs to the user-interface thread; its ticker changes the digits under
// the clock's lock and asks the window to repaint with a posted message, never touching it.

#include <QString>
#include <array>
#include <memory>

#include "platform/win/AfxWin.h"

class CAnyDigiClock : public CWnd {
 public:
  using Digits = std::array<int, 4>;  // minute tens, minute units, second tens, second units

  CAnyDigiClock();
  // Stops the ticker, waiting up to 1500 ms for it.
  ~CAnyDigiClock() override;

  // A child window at `rect` of `parent`. FALSE when the window could not be made.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // The strip of the ten digits 0 to 9, each a tenth of its width; the gaps inside a pair of
  // digits and between the minutes and the seconds. FALSE when the file cannot be read (the
  // strip held before stays).
  BOOL SetDigitStrip(const QString& bitmapFile, int gapInPair, int gapBetweenPairs);
  // Starts the ticker; FALSE when it runs already or no thread could be started.
  BOOL Start();
  // Stops the ticker, waiting up to 1500 ms for it.
  void Stop();
  BOOL IsRunning() const;

  // Minutes and seconds 0 to 59 each; FALSE (and nothing changed) outside.
  BOOL SetTime(int minutes, int seconds);
  // One second on, with the carry from the seconds into the minutes.
  void Advance();
  Digits GetDigits() const;
  // The composed image's size: four digits and three gaps.
  CSize GetImageSize() const;
  // Where digit i (0 to 3) stands in the composed image.
  int DigitLeft(int i) const;

  // Posted by the ticker after each second.
  static constexpr UINT kTickMessage = WM_APP + 0x0C1;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnTick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct TickerState;
  static UINT TickerThreadProc(LPVOID param);
  // Draws the current digits from the strip into the composed image.
  void ComposeImage();

  std::shared_ptr<TickerState> m_state;
  std::unique_ptr<CWinThread> m_pTicker;
  CDC m_dcStrip;
  CBitmap m_bmpStrip;
  HGDIOBJ m_hOldStrip = nullptr;
  CDC m_dcImage;
  CBitmap m_bmpImage;
  HGDIOBJ m_hOldImage = nullptr;
  int m_nDigitWidth = 0;
  int m_nDigitHeight = 0;
  int m_nGapInPair = 0;
  int m_nGapBetweenPairs = 0;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
};
