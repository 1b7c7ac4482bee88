#include "windows/ViewTransport.h"

#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "windows/ViewActions.h"
#include "windows/ViewHost.h"

ViewTransport::ViewTransport(IViewHost& host, int dialogId) : m_host(host), m_dialogId(dialogId) {
  for (auto* button : {&m_pBtnPlay, &m_pBtnPrev, &m_pBtnNext, &m_pBtnMain, &m_pBtnExit, &m_pBtnMinimize,
                       &m_pBtnVolumeUp, &m_pBtnVolumeDown, &m_pBtnLike, &m_pBtnListLoop, &m_pBtnShuffle,
                       &m_pBtnRepeatOne})
    *button = std::make_unique<CHoverButtonEx>();
  m_pRollText = std::make_unique<CHRollText>();
  m_pProgress = std::make_unique<CBitmapSlider>();
  m_pVolume = std::make_unique<CBitmapSlider>();
}

ViewTransport::~ViewTransport() = default;

void ViewTransport::OnPlay() { m_host.OnPlay(); }

void ViewTransport::OnPrevious() {
  LogViewClick(m_host, m_dialogId, viewlog::kPrevious, viewlog::kControlPrevious);
  m_host.OnPrevious();
  ShowCurrentSongTrayTip(m_host);
}

void ViewTransport::OnNext() {
  LogViewClick(m_host, m_dialogId, viewlog::kNext, viewlog::kControlNext);
  m_host.OnNext();
  ShowCurrentSongTrayTip(m_host);
}

void ViewTransport::OnExit() {
  LogViewClick(m_host, m_dialogId, viewlog::kExit, viewlog::kControlExit);
  m_host.OnOK();
}

void ViewTransport::OnVolumeUp() { m_host.OnVolumeUp(); }

void ViewTransport::OnVolumeDown() { m_host.OnVolumeDown(); }

void ViewTransport::OnLike() {
  m_host.SetLikeCheck(m_pBtnLike->GetCheck());
  m_host.OnLike();
}

void ViewTransport::OnListLoop() { m_host.OnListLoop(); }

void ViewTransport::OnShuffle() { m_host.OnShuffle(); }

void ViewTransport::OnRepeatOne() { m_host.OnRepeatOne(); }
