/*
 * Draws a minutes-and-seconds clock and lets a worker thread move it on. The digits, the running
 * flag and the window handle live in a shared state block under one lock; the ticker changes the
 * digits there and posts kTickMessage, and the window's own thread answers by composing the four
 * digits in a memory context and copying them to the screen. SetDigitStrip has to succeed before
 * anything is drawn, and Create before the ticker has a window to post to.
 */
#include "ui/AnyDigiClock.h"

#include <condition_variable>
#include <mutex>

// What the clock shares with its ticker; the ticker keeps it alive for as long as it runs, so
// a ticker that outlives the wait of the destructor touches nothing that is gone.
struct CAnyDigiClock::TickerState {
  mutable std::mutex lock;  // the digits and the running flag
  std::condition_variable wake;
  bool running = false;
  Digits digits{0, 0, 0, 0};
  HWND hwnd = nullptr;
};

namespace {

constexpr DWORD kStopWaitMs = 1500;
constexpr auto kTickPeriod = std::chrono::milliseconds(1000);

// The caller holds the state's lock. Works from the last digit and stops at the first that does
// not wrap: 09:59 turns 9, 5 and 9 to 0 and then makes the first digit 1, so 10:00.
void AdvanceDigits(CAnyDigiClock::Digits& d) {
  // Each digit carries into the one before it: 9, 5, 9, 5 are the last values.
  static constexpr int kLimit[4] = {6, 10, 6, 10};
  for (int i = 3; i >= 0; --i) {
    if (++d[i] < kLimit[i]) return;
    d[i] = 0;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CAnyDigiClock, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(CAnyDigiClock::kTickMessage, &CAnyDigiClock::OnTick)
END_MESSAGE_MAP()

CAnyDigiClock::CAnyDigiClock() : m_state(std::make_shared<TickerState>()) {}

CAnyDigiClock::~CAnyDigiClock() {
  Stop();
  // Members are destroyed in reverse order, each bitmap before its context, so the bitmaps have to
  // be selected out first.
  if (m_dcStrip.GetSafeHdc()) m_dcStrip.SelectObject(m_hOldStrip);
  if (m_dcImage.GetSafeHdc()) m_dcImage.SelectObject(m_hOldImage);
  DestroyWindow();
}

BOOL CAnyDigiClock::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  std::lock_guard guard(m_state->lock);
  m_state->hwnd = m_hWnd;
  return TRUE;
}

BOOL CAnyDigiClock::SetDigitStrip(const QString& bitmapFile, int gapInPair, int gapBetweenPairs) {
  auto* strip = static_cast<HBITMAP>(::LoadImage(nullptr, bitmapFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  BITMAP info{};
  if (!strip || !::GetObject(strip, sizeof(info), &info) || info.bmWidth < 10) {
    if (strip) ::DeleteObject(strip);
    return FALSE;
  }
  if (!m_dcStrip.GetSafeHdc()) {
    m_dcStrip.CreateCompatibleDC(nullptr);
    m_dcImage.CreateCompatibleDC(nullptr);
    m_hOldStrip = ::GetCurrentObject(m_dcStrip, OBJ_BITMAP);
    m_hOldImage = ::GetCurrentObject(m_dcImage, OBJ_BITMAP);
  }
  // GDI does not delete a bitmap still selected into a context, so the contexts get their first
  // bitmaps back before the old pair goes.
  m_dcStrip.SelectObject(m_hOldStrip);
  m_dcImage.SelectObject(m_hOldImage);
  m_bmpStrip.DeleteObject();
  m_bmpImage.DeleteObject();
  m_bmpStrip.Attach(strip);
  m_nDigitWidth = info.bmWidth / 10;
  m_nDigitHeight = info.bmHeight;
  m_nGapInPair = gapInPair;
  m_nGapBetweenPairs = gapBetweenPairs;
  // DigitLeft reads the width and gaps set just above. With digits 10 wide and gaps of 2 and 6 the
  // digits start at 0, 12, 28 and 40, and the image is 50 wide.
  m_nImageWidth = DigitLeft(3) + m_nDigitWidth;
  m_nImageHeight = m_nDigitHeight;
  m_bmpImage.CreateBitmap(m_nImageWidth, m_nImageHeight, 1, 32, nullptr);
  m_dcStrip.SelectObject(m_bmpStrip.m_hObject);
  m_dcImage.SelectObject(m_bmpImage.m_hObject);
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

int CAnyDigiClock::DigitLeft(int i) const {
  const int w = m_nDigitWidth;
  const int g1 = m_nGapInPair;
  const int g2 = m_nGapBetweenPairs;
  switch (i) {
    case 0: return 0;
    case 1: return w + g1;
    case 2: return 2 * w + g1 + g2;
    default: return 3 * w + 2 * g1 + g2;
  }
}

CSize CAnyDigiClock::GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }

BOOL CAnyDigiClock::SetTime(int minutes, int seconds) {
  if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return FALSE;
  std::lock_guard guard(m_state->lock);
  m_state->digits = {minutes / 10, minutes % 10, seconds / 10, seconds % 10};
  return TRUE;
}

void CAnyDigiClock::Advance() {
  std::lock_guard guard(m_state->lock);
  AdvanceDigits(m_state->digits);
}

CAnyDigiClock::Digits CAnyDigiClock::GetDigits() const {
  std::lock_guard guard(m_state->lock);
  return m_state->digits;
}

BOOL CAnyDigiClock::IsRunning() const {
  std::lock_guard guard(m_state->lock);
  return m_state->running;
}

BOOL CAnyDigiClock::Start() {
  {
    std::lock_guard guard(m_state->lock);
    if (m_state->running) return FALSE;
    m_state->running = true;
  }
  // The thread argument is a raw pointer, so a heap copy of the shared pointer carries the
  // thread's reference; TickerThreadProc frees it, or the branch below when there is no thread.
  auto* shared = new std::shared_ptr<TickerState>(m_state);
  CWinThread* thread = AfxBeginThread(TickerThreadProc, shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!thread) {
    delete shared;
    std::lock_guard guard(m_state->lock);
    m_state->running = false;
    return FALSE;
  }
  // Set while the thread is still suspended: a thread ending with auto-delete on would free the
  // object m_pTicker owns.
  thread->m_bAutoDelete = FALSE;
  m_pTicker.reset(thread);
  thread->ResumeThread();
  return TRUE;
}

void CAnyDigiClock::Stop() {
  {
    std::lock_guard guard(m_state->lock);
    m_state->running = false;
  }
  m_state->wake.notify_all();
  // Waits with the lock released, since the ticker needs it to see the cleared flag and leave.
  if (m_pTicker) m_pTicker->WaitForEnd(kStopWaitMs);
  m_pTicker.reset();
}

UINT CAnyDigiClock::TickerThreadProc(LPVOID param) {
  const std::unique_ptr<std::shared_ptr<TickerState>> owned(static_cast<std::shared_ptr<TickerState>*>(param));
  TickerState& state = **owned;
  std::unique_lock guard(state.lock);
  while (state.running && !win::ThreadsStopRequested()) {
    AdvanceDigits(state.digits);
    const HWND hwnd = state.hwnd;
    guard.unlock();
    if (hwnd) ::PostMessage(hwnd, kTickMessage, 0, 0);
    guard.lock();
    // Gives up the lock while waiting. The predicate lets Stop end the wait at once and keeps a
    // spurious wake-up from shortening the second.
    state.wake.wait_for(guard, kTickPeriod, [&state] { return !state.running; });
  }
  return 0;
}

LRESULT CAnyDigiClock::OnTick(WPARAM, LPARAM) {
  Invalidate(FALSE);
  UpdateWindow();
  return 0;
}

void CAnyDigiClock::ComposeImage() {
  const Digits digits = GetDigits();
  for (int i = 0; i < 4; ++i) {
    m_dcImage.BitBlt(DigitLeft(i), 0, m_nDigitWidth, m_nDigitHeight, &m_dcStrip, digits[i] * m_nDigitWidth, 0,
                     SRCCOPY);
  }
}

void CAnyDigiClock::OnPaint() {
  // Made even without a strip: it validates the update region, without which WM_PAINT would keep
  // coming.
  CPaintDC dc(this);
  if (!m_bmpStrip.m_hObject) return;
  ComposeImage();
  dc.BitBlt(0, 0, m_nImageWidth, m_nImageHeight, &m_dcImage, 0, 0, SRCCOPY);
}

BOOL CAnyDigiClock::OnEraseBkgnd(CDC*) { return TRUE; }
