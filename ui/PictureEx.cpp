#include "ui/PictureEx.h"

#include "ui/OffScreen.h"

#include <QWidget>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/SysColors.h"
#include "platform/win/WinThread.h"
#include "ui/BitmapPixels.h"
#include "ui/GifFile.h"
#include "ui/VTSkinEngine.h"

namespace {

// Posted by the animation thread: a frame is on the surface.
constexpr UINT WM_PICTUREEX_FRAME = WM_USER + 1;
constexpr DWORD kStopWaitMs = 5000;
constexpr int kThemeBackgroundColor = 15;
// What an animation may hold: its frames are decoded before it plays (the skin's animations
// have some tens of small frames).
constexpr int kMaxFrames = 1024;
constexpr long long kMaxFramesBytes = 4 * kMaxPictureBytes;

struct FramePicture {
  HBITMAP picture = nullptr;
  int width = 0, height = 0, left = 0, top = 0;
  int delay = -1;
  int disposal = 0;
};

// Draws a picture scaled into (x, y, width, height); a 32-bit picture keeps its transparency.
BOOL DrawPicture(HDC target, HBITMAP picture, int x, int y, int width, int height) {
  BITMAP info{};
  if (!::GetObject(picture, sizeof(info), &info)) return FALSE;
  HDC source = ::CreateCompatibleDC(target);
  HGDIOBJ old = ::SelectObject(source, picture);
  BOOL drawn;
  if (info.bmBitsPixel == 32) {
    drawn = ::AlphaBlend(target, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight,
                         BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  } else {
    drawn = ::StretchBlt(target, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
  return drawn;
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

}  // namespace

// What the animation thread works on; it keeps the whole record alive while it runs.
struct CPictureEx::Animation {
  Animation() = default;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  ~Animation() {
    for (FramePicture& frame : frames) ::DeleteObject(frame.picture);
    if (still) ::DeleteObject(still);
    if (saved) ::DeleteObject(saved);
    if (surfaceDC) {
      ::SelectObject(surfaceDC, oldSurface);
      ::DeleteDC(surfaceDC);
    }
    if (surface) ::DeleteObject(surface);
    if (themedDC) {
      ::SelectObject(themedDC, oldThemed);
      ::DeleteDC(themedDC);
    }
    if (themed) ::DeleteObject(themed);
  }

  RECT Whole() const { return RECT{0, 0, width, height}; }
  static void Add(RECT& area, const RECT& rect) {
    if (::IsRectEmpty(&area)) area = rect;
    else ::UnionRect(&area, &area, &rect);
  }
  static RECT AreaOf(const FramePicture& frame) {
    return RECT{frame.left, frame.top, frame.left + frame.width, frame.top + frame.height};
  }

  // `rect` of the surface has changed: the window is to show it again, and its recoloured copy
  // there is out of date.
  void Changed(const RECT& rect) {
    RECT inside{};
    const RECT whole = Whole();
    if (!::IntersectRect(&inside, &rect, &whole)) return;
    Add(unpainted, inside);
    Add(stale, inside);
  }
  // Where the surface changed since the last call.
  RECT TakeUnpainted() { return std::exchange(unpainted, RECT{}); }

  // Fills the whole surface, or the frame's rectangle, with the background colour.
  void Clear(const RECT& rect) {
    FillColour(surfaceDC, rect, background);
    Changed(rect);
  }

  BOOL Draw(const FramePicture& frame) {
    const BOOL drawn = DrawPicture(surfaceDC, frame.picture, frame.left, frame.top, frame.width, frame.height);
    Changed(AreaOf(frame));
    return drawn;
  }

  // What a paint copies to the window: the surface itself while recolouring is off, else its
  // copy in the theme `target` (CVTSkinEngine::GetRecolorTarget), brought up to date where the
  // surface changed since (all of it after a change of theme). So a frame is recoloured once,
  // and only where it drew. Null when the copy cannot be brought up to date.
  HDC Themed(DWORD target) {
    if (target == 0) return surfaceDC;
    if (!themedDC) {
      themed = ::CreateCompatibleBitmap(surfaceDC, width, height);
      if (!themed) return nullptr;
      themedDC = ::CreateCompatibleDC(surfaceDC);
      oldThemed = ::SelectObject(themedDC, themed);
      themedFor = 0;
    }
    if (target != themedFor) {
      stale = Whole();
      themedFor = target;
    }
    if (::IsRectEmpty(&stale)) return themedDC;
    const int w = stale.right - stale.left, h = stale.bottom - stale.top;
    if (w == width && h == height) {
      // All of it: recoloured in place.
      ::BitBlt(themedDC, 0, 0, w, h, surfaceDC, 0, 0, SRCCOPY);
      ::SelectObject(themedDC, oldThemed);
      CVTSkinEngine::GetInstance()->RecolorBitmap(themed);
      ::SelectObject(themedDC, themed);
      recolored += 1LL * w * h;
      stale = RECT{};
      return themedDC;
    }
    HBITMAP piece = ::CreateCompatibleBitmap(surfaceDC, w, h);
    if (!piece) return nullptr;
    HDC pieceDC = ::CreateCompatibleDC(surfaceDC);
    HGDIOBJ old = ::SelectObject(pieceDC, piece);
    ::BitBlt(pieceDC, 0, 0, w, h, surfaceDC, stale.left, stale.top, SRCCOPY);
    ::SelectObject(pieceDC, old);
    CVTSkinEngine::GetInstance()->RecolorBitmap(piece);
    recolored += 1LL * w * h;
    old = ::SelectObject(pieceDC, piece);
    ::BitBlt(themedDC, stale.left, stale.top, w, h, pieceDC, 0, 0, SRCCOPY);
    ::SelectObject(pieceDC, old);
    ::DeleteDC(pieceDC);
    ::DeleteObject(piece);
    stale = RECT{};
    return themedDC;
  }

  void Dispose(const FramePicture& frame) {
    const RECT area = AreaOf(frame);
    if (frame.disposal == 2) {
      Clear(area);
    } else if (frame.disposal == 3 && saved) {
      HDC savedDC = ::CreateCompatibleDC(surfaceDC);
      HGDIOBJ old = ::SelectObject(savedDC, saved);
      ::BitBlt(surfaceDC, frame.left, frame.top, frame.width, frame.height, savedDC, 0, 0, SRCCOPY);
      ::SelectObject(savedDC, old);
      ::DeleteDC(savedDC);
      ::DeleteObject(saved);
      saved = nullptr;
      Changed(area);
    }
  }

  void SaveArea(const FramePicture& frame) {
    if (saved) ::DeleteObject(saved);
    saved = ::CreateCompatibleBitmap(surfaceDC, frame.width, frame.height);
    HDC savedDC = ::CreateCompatibleDC(surfaceDC);
    HGDIOBJ old = ::SelectObject(savedDC, saved);
    ::BitBlt(savedDC, 0, 0, frame.width, frame.height, surfaceDC, frame.left, frame.top, SRCCOPY);
    ::SelectObject(savedDC, old);
    ::DeleteDC(savedDC);
  }

  std::mutex lock;  // the surface, its recoloured copy and the saved area
  HDC surfaceDC = nullptr;
  HBITMAP surface = nullptr;
  HGDIOBJ oldSurface = nullptr;
  HDC themedDC = nullptr;  // the surface recoloured, once a theme recolours
  HBITMAP themed = nullptr;
  HGDIOBJ oldThemed = nullptr;
  DWORD themedFor = 0;  // the theme the copy is in
  RECT stale{};         // where the surface changed since the copy was brought up to date
  RECT unpainted{};     // where it changed since the window was last asked to show it
  long long recolored = 0;  // the pixels recoloured into the copy so far
  HBITMAP saved = nullptr;
  COLORREF background = 0xFFFFFF;
  int width = 0, height = 0;
  HBITMAP still = nullptr;
  std::vector<FramePicture> frames;
  std::atomic<int> current{0};
};

// The stop signal of one run of the thread; a new run gets a new one.
struct CPictureEx::RunControl {
  std::mutex mutex;
  std::condition_variable signal;
  bool exit = false;
  bool shown = false;

  void RequestExit() {
    std::lock_guard guard(mutex);
    exit = true;
    signal.notify_all();
  }
  void SetShown(bool now) {
    std::lock_guard guard(mutex);
    shown = now;
    signal.notify_all();
  }
  bool ExitRequested() {
    std::lock_guard guard(mutex);
    return exit || win::ThreadsStopRequested();
  }
  // Waits `ms` or until the exit is requested (then true). The program's stop request is
  // looked at every 100 ms, as it does not signal this wait.
  bool WaitForExit(DWORD ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock guard(mutex);
    while (!exit && !win::ThreadsStopRequested()) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return false;
      signal.wait_until(guard, std::min(deadline, now + std::chrono::milliseconds(100)));
    }
    return true;
  }
  // Waits while the control is hidden; true when the exit is requested meanwhile.
  bool WaitWhileHidden() {
    std::unique_lock guard(mutex);
    while (!shown && !exit && !win::ThreadsStopRequested()) signal.wait_for(guard, std::chrono::milliseconds(100));
    return exit || win::ThreadsStopRequested();
  }
};

namespace {

struct AnimationJob {
  std::shared_ptr<CPictureEx::Animation> animation;
  std::shared_ptr<CPictureEx::RunControl> run;
  HWND hwnd;
};

}  // namespace

DWORD CPictureEx::FrameWaitMs(int delay) {
  // The delay taken as unsigned: a frame without a delay (-1) waits until it is stopped.
  const auto unsignedDelay = static_cast<DWORD>(delay);
  return unsignedDelay < 5 ? 100 : unsignedDelay * 10;
}

DWORD CPictureEx::PacedFrameWaitMs(int delay, long long costPixels) {
  const DWORD wait = FrameWaitMs(delay);
  const long long cost = std::max(0LL, costPixels);
  const long long pacedMs = (cost * 1000 + kMaxAnimationPixelsPerSecond - 1) / kMaxAnimationPixelsPerSecond;
  return static_cast<DWORD>(std::max<long long>(wait, pacedMs));
}

namespace {

// What showing frame `index` costs: the pixels it changes twice, drawn and then recoloured and
// painted; the first frame of a round changes the whole picture too, cleared before it.
long long FrameCost(const CPictureEx::Animation& animation, int index) {
  const FramePicture& frame = animation.frames[static_cast<size_t>(index)];
  RECT covered{};
  const RECT area = CPictureEx::Animation::AreaOf(frame);
  const RECT whole = animation.Whole();
  const long long own = ::IntersectRect(&covered, &area, &whole)
                            ? 1LL * (covered.right - covered.left) * (covered.bottom - covered.top)
                            : 0;
  return 2 * (own + (index == 0 ? 1LL * animation.width * animation.height : 0));
}

DWORD WaitAfter(const CPictureEx::Animation& animation, int index) {
  return CPictureEx::PacedFrameWaitMs(animation.frames[static_cast<size_t>(index)].delay, FrameCost(animation, index));
}

UINT AnimationThread(LPVOID param) {
  std::unique_ptr<AnimationJob> job(static_cast<AnimationJob*>(param));
  CPictureEx::Animation& animation = *job->animation;
  CPictureEx::RunControl* run = job->run.get();
  const int count = static_cast<int>(animation.frames.size());
  int index = animation.current.load();
  {
    // A stopped animation started again first disposes of the frame it stopped at.
    std::lock_guard guard(animation.lock);
    animation.Dispose(animation.frames[static_cast<size_t>(index)]);
  }
  while (!run->ExitRequested()) {
    const FramePicture& frame = animation.frames[static_cast<size_t>(index)];
    if (frame.picture) {
      BOOL drawn;
      {
        std::lock_guard guard(animation.lock);
        if (frame.disposal == 3) animation.SaveArea(frame);
        drawn = animation.Draw(frame);
      }
      if (drawn) ::PostMessage(job->hwnd, WM_PICTUREEX_FRAME, 0, 0);
      if (run->WaitWhileHidden() || run->WaitForExit(WaitAfter(animation, index))) break;
      std::lock_guard guard(animation.lock);
      animation.Dispose(frame);
    }
    index = index + 1 < count ? index + 1 : 0;
    if (index == 0) {
      std::lock_guard guard(animation.lock);
      animation.Clear(animation.Whole());
    }
    animation.current = index;
  }
  return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_PICTUREEX_FRAME, &CPictureEx::OnFrameDrawn)
END_MESSAGE_MAP()

CPictureEx::CPictureEx() = default;

CPictureEx::~CPictureEx() { FreeAll(); }

BOOL CPictureEx::LoadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) {
    FreeAll();
    return FALSE;
  }
  const QByteArray data = file.readAll();
  return LoadData(data.constData(), static_cast<size_t>(data.size()));
}

BOOL CPictureEx::LoadData(const void* data, size_t size) {
  FreeAll();
  const QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
  auto animation = std::make_shared<Animation>();
  const int frameCount = gif::IsGif(bytes) ? gif::CountFrames(bytes) : -1;
  if (frameCount == 0) return FALSE;
  if (frameCount < 0 || frameCount == 1) {
    // A still picture, a GIF of one frame included.
    animation->still = ::LoadBitmapFromMemory(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!animation->still) return FALSE;
    const SIZE size = BitmapSize(animation->still);
    m_nPictureWidth = size.cx;
    m_nPictureHeight = size.cy;
  } else {
    m_nPictureWidth = gif::ScreenWidth(bytes);
    m_nPictureHeight = gif::ScreenHeight(bytes);
    if (frameCount > kMaxFrames || !IsPictureSizeAllowed(m_nPictureWidth, m_nPictureHeight)) {
      m_nPictureWidth = m_nPictureHeight = 0;
      return FALSE;
    }
    const std::vector<gif::Frame> frames = gif::ExtractFrames(bytes);
    long long frameBytes = 0;
    for (const gif::Frame& frame : frames) frameBytes += 4LL * frame.width * frame.height;
    if (frameBytes > kMaxFramesBytes) {
      m_nPictureWidth = m_nPictureHeight = 0;
      return FALSE;
    }
    for (const gif::Frame& frame : frames) {
      HBITMAP picture = ::LoadBitmapFromMemory(frame.picture.constData(), static_cast<size_t>(frame.picture.size()));
      if (!picture) continue;  // a frame the decoder rejects is left out
      animation->frames.push_back(
          FramePicture{picture, frame.width, frame.height, frame.left, frame.top, frame.delay, frame.disposal});
    }
    if (animation->frames.empty()) return FALSE;
  }
  m_bIsGIF = gif::IsGif(bytes);
  animation->width = m_nPictureWidth;
  animation->height = m_nPictureHeight;
  m_animation = std::move(animation);
  if (!CreateSurface()) {
    FreeAll();
    return FALSE;
  }
  return TRUE;
}

BOOL CPictureEx::CreateSurface() {
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, m_nPictureWidth, m_nPictureHeight, SWP_NOMOVE | SWP_NOZORDER);
  Animation& animation = *m_animation;
  HDC window = ::GetDC(m_hWnd);
  animation.surfaceDC = ::CreateCompatibleDC(window);
  animation.surface = ::CreateCompatibleBitmap(window, m_nPictureWidth, m_nPictureHeight);
  ::ReleaseDC(m_hWnd, window);
  if (!animation.surfaceDC || !animation.surface) return FALSE;
  animation.oldSurface = ::SelectObject(animation.surfaceDC, animation.surface);
  animation.background = GetSkinColor(kThemeBackgroundColor);
  const RECT whole = animation.Whole();
  ::FillRect(animation.surfaceDC, &whole, ::GetSysColorBrush(COLOR_MENU));
  animation.Changed(whole);
  return TRUE;
}

BOOL CPictureEx::IsAnimated() const { return m_bIsGIF && m_animation && m_animation->frames.size() > 1; }

BOOL CPictureEx::IsPlaying() const { return m_pThread != nullptr; }

int CPictureEx::GetFrameCount() const { return m_animation ? static_cast<int>(m_animation->frames.size()) : 0; }

int CPictureEx::GetCurrentFrame() const { return m_animation ? m_animation->current.load() : 0; }

int CPictureEx::GetFrameDelay(int frame) const {
  if (!m_animation || frame < 0 || frame >= GetFrameCount()) return -1;
  return m_animation->frames[static_cast<size_t>(frame)].delay;
}

DWORD CPictureEx::GetFrameWaitMs(int frame) const {
  if (!m_animation || frame < 0 || frame >= GetFrameCount()) return 0;
  return WaitAfter(*m_animation, frame);
}

long long CPictureEx::GetFrameCostPixels(int frame) const {
  if (!m_animation || frame < 0 || frame >= GetFrameCount()) return 0;
  return FrameCost(*m_animation, frame);
}

BOOL CPictureEx::StartDrawing() {
  if (!m_animation || !m_animation->surfaceDC) return FALSE;
  if (!IsAnimated()) {
    BOOL drawn;
    {
      std::lock_guard guard(m_animation->lock);
      drawn = DrawPicture(m_animation->surfaceDC, m_animation->still, 0, 0, m_nPictureWidth, m_nPictureHeight);
      m_animation->Changed(m_animation->Whole());
    }
    Invalidate(FALSE);
    return drawn;
  }
  if (m_pThread) return TRUE;
  auto run = std::make_shared<RunControl>();
  run->shown = OnScreen();
  auto* job = new AnimationJob{m_animation, run, m_hWnd};
  CWinThread* thread = AfxBeginThread(AnimationThread, job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!thread) {
    delete job;
    return FALSE;
  }
  thread->m_bAutoDelete = FALSE;
  m_pThread = thread;
  m_run = std::move(run);
  m_pThread->ResumeThread();
  return TRUE;
}

void CPictureEx::StopAnimation() {
  if (!m_pThread) return;
  m_run->RequestExit();
  // A thread that has not ended by then keeps what it draws on alive until it does.
  m_pThread->WaitForEnd(kStopWaitMs);
  delete m_pThread;
  m_pThread = nullptr;
  m_run.reset();
}

void CPictureEx::FreeAll() {
  StopAnimation();
  m_animation.reset();
  m_nPictureWidth = 0;
  m_nPictureHeight = 0;
  m_bIsGIF = FALSE;
}

HBITMAP CPictureEx::CopySurface() const {
  if (!m_animation || !m_animation->surface) return nullptr;
  std::lock_guard guard(m_animation->lock);
  HDC copyDC = ::CreateCompatibleDC(m_animation->surfaceDC);
  HBITMAP copy = ::CreateCompatibleBitmap(m_animation->surfaceDC, m_nPictureWidth, m_nPictureHeight);
  HGDIOBJ old = ::SelectObject(copyDC, copy);
  ::BitBlt(copyDC, 0, 0, m_nPictureWidth, m_nPictureHeight, m_animation->surfaceDC, 0, 0, SRCCOPY);
  ::SelectObject(copyDC, old);
  ::DeleteDC(copyDC);
  return copy;
}

long long CPictureEx::RecoloredPixels() const {
  if (!m_animation) return 0;
  std::lock_guard guard(m_animation->lock);
  return m_animation->recolored;
}

bool CPictureEx::OnScreen() const { return IsOnScreen(m_hWnd); }

LRESULT CPictureEx::OnFrameDrawn(WPARAM, LPARAM) {
  // A frame nobody can see holds the animation; the next paint, once the control or its
  // window shows again, lets it go on.
  if (m_run && !OnScreen()) {
    m_run->SetShown(false);
    return 0;
  }
  // Only what the frames drew since the last paint is painted again.
  RECT changed{};
  if (m_animation) {
    std::lock_guard guard(m_animation->lock);
    changed = m_animation->TakeUnpainted();
  }
  if (!::IsRectEmpty(&changed)) InvalidateRect(&changed, FALSE);
  return 0;
}

void CPictureEx::OnPaint() {
  CPaintDC dc(this);
  if (m_run) m_run->SetShown(true);
  if (!m_animation || !m_animation->surfaceDC) return;
  std::lock_guard guard(m_animation->lock);
  // Painted from the copy recoloured for the theme, and only where the window is to be painted.
  HDC source = m_animation->Themed(CVTSkinEngine::GetInstance()->GetRecolorTarget());
  if (!source) return;
  RECT area{};
  const RECT whole = m_animation->Whole();
  if (!::IntersectRect(&area, &dc.m_ps.rcPaint, &whole)) return;
  dc.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, CDC::FromHandle(source), area.left,
            area.top, SRCCOPY);
}

void CPictureEx::OnDestroy() {
  StopAnimation();
  CStatic::OnDestroy();
}
