/*
 * Keeps the program's scroll state in m_info and makes the Qt bar follow it. SetInfo normalises
 * new values and Apply copies them to the bar; signals from the bar go the other way, as scroll
 * codes passed to m_report. The callback may call SetInfo or SetPos before it returns, so code
 * after a report reads m_info afresh.
 */
#include "platform/win/ScrollLogic.h"

#include <QSignalBlocker>
#include <algorithm>

#include "platform/win/WinCodes.h"

namespace win::detail {

ScrollBarLogic::ScrollBarLogic(QScrollBar* bar, std::function<void(UINT, int)> report)
    : m_bar(bar), m_report(std::move(report)) {
  // Dragging reports positions; the value follows only what the program sets.
  m_bar->setTracking(false);
  // The lambdas hold this, so the object must stay where it was built while the bar can emit
  // signals.
  QObject::connect(m_bar, &QAbstractSlider::actionTriggered, m_bar,
                   [this](int action) { OnAction(action); });
  QObject::connect(m_bar, &QAbstractSlider::sliderMoved, m_bar, [this](int pos) {
    m_info.nTrackPos = pos;
    m_report(SB_THUMBTRACK, pos);
  });
  QObject::connect(m_bar, &QAbstractSlider::sliderReleased, m_bar, [this] {
    const int pos = m_bar->sliderPosition();
    m_info.nTrackPos = pos;
    m_report(SB_THUMBPOSITION, pos);
    m_report(SB_ENDSCROLL, 0);
    Apply();  // back to the program's position unless it took the new one
  });
  Apply();
}

int ScrollBarLogic::Limit() const {
  // The outer max covers a page left larger than a range that shrank: page 50 over 0 to 9 gives 0,
  // not -40.
  return std::max(m_info.nMin, m_info.nMax - std::max(static_cast<int>(m_info.nPage) - 1, 0));
}

bool ScrollBarLogic::RangeNeeded() const {
  const long long span = static_cast<long long>(m_info.nMax) - m_info.nMin + 1;
  return m_info.nPage == 0 ? m_info.nMax > m_info.nMin : span > m_info.nPage;
}

int ScrollBarLogic::SetInfo(const SCROLLINFO& info, bool redraw) {
  if (info.fMask & SIF_RANGE) {
    m_info.nMin = info.nMin;
    m_info.nMax = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) {
    const long long span = static_cast<long long>(m_info.nMax) - m_info.nMin + 1;
    m_info.nPage = static_cast<UINT>(std::min<long long>(info.nPage, span));
  }
  if (info.fMask & SIF_POS) m_info.nPos = info.nPos;
  // Runs after range and page because Limit depends on both: range 0 to 99 with page 10 turns
  // position 95 into 90. Limit is at least nMin, so the clamp bounds stay in order.
  m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, Limit());
  Apply();
  if (redraw) m_bar->update();
  return m_info.nPos;
}

void ScrollBarLogic::GetInfo(SCROLLINFO* info) const {
  if (!info) return;
  const UINT mask = info->fMask;
  if (mask & SIF_RANGE) info->nMin = m_info.nMin, info->nMax = m_info.nMax;
  if (mask & SIF_PAGE) info->nPage = m_info.nPage;
  if (mask & SIF_POS) info->nPos = m_info.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = m_bar->isSliderDown() ? m_info.nTrackPos : m_info.nPos;
}

int ScrollBarLogic::SetPos(int pos, bool redraw) {
  const int previous = m_info.nPos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetInfo(info, redraw);
  return previous;
}

void ScrollBarLogic::Apply() {
  const QSignalBlocker block(m_bar);
  m_bar->setRange(m_info.nMin, Limit());
  m_bar->setPageStep(std::max<int>(static_cast<int>(m_info.nPage), 1));
  m_bar->setSingleStep(1);
  // During a drag the thumb stays with the mouse; the release handler calls Apply again.
  if (!m_bar->isSliderDown()) m_bar->setValue(m_info.nPos);
}

void ScrollBarLogic::OnAction(int action) {
  UINT code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: return;  // thumb drags are reported by sliderMoved and sliderReleased
  }
  // Undo Qt's own step; the handler sets the position it wants.
  m_bar->setSliderPosition(m_info.nPos);
  m_report(code, 0);
  m_report(SB_ENDSCROLL, 0);
  // Qt makes the slider position its value once this slot returns, so it has to match again. From
  // 10, a line down that the handler answers with 13 ends at 13; unanswered it stays at 10.
  m_bar->setSliderPosition(m_info.nPos);
}

}  // namespace win::detail
