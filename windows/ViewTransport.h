#pragma once
// What the picture window and the compact bar carry alike: the transport, volume, play-mode and
// like buttons, the elapsed time, the song title and the two sliders, and the clicks of those
// buttons, which both hand to the main window the same way. Each window's ids are its own (the
// bar's are the picture window's less 1000); the mode switch and the window commands differ and
// stay with each window. A base of the two windows, so their message maps name these handlers.
//
// Threading: user-interface thread only.

#include "platform/win/AfxWin.h"

#include <memory>

class CBitmapSlider;
class CHRollText;
class CHoverButtonEx;
class IViewHost;

class ViewTransport {
 public:
  std::unique_ptr<CHoverButtonEx> m_pBtnPlay;        // two-state
  std::unique_ptr<CHoverButtonEx> m_pBtnPrev;
  std::unique_ptr<CHoverButtonEx> m_pBtnNext;
  std::unique_ptr<CHoverButtonEx> m_pBtnMain;
  std::unique_ptr<CHoverButtonEx> m_pBtnExit;
  std::unique_ptr<CHoverButtonEx> m_pBtnMinimize;
  std::unique_ptr<CHoverButtonEx> m_pBtnVolumeUp;
  std::unique_ptr<CHoverButtonEx> m_pBtnVolumeDown;
  std::unique_ptr<CHoverButtonEx> m_pBtnLike;        // two-state
  std::unique_ptr<CHoverButtonEx> m_pBtnListLoop;    // two-state
  std::unique_ptr<CHoverButtonEx> m_pBtnShuffle;     // two-state
  std::unique_ptr<CHoverButtonEx> m_pBtnRepeatOne;   // two-state
  CStatic m_stTime;                                  // the elapsed time
  std::unique_ptr<CHRollText> m_pRollText;           // the song title
  std::unique_ptr<CBitmapSlider> m_pProgress;        // percent of the song
  std::unique_ptr<CBitmapSlider> m_pVolume;

  afx_msg void OnPlay();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnExit();
  afx_msg void OnVolumeUp();
  afx_msg void OnVolumeDown();
  afx_msg void OnLike();
  afx_msg void OnListLoop();
  afx_msg void OnShuffle();
  afx_msg void OnRepeatOne();

 protected:
  // `dialogId` names the window in the operation log; `host` outlives it.
  ViewTransport(IViewHost& host, int dialogId);
  ~ViewTransport();

  IViewHost& m_host;

 private:
  int m_dialogId;
};
