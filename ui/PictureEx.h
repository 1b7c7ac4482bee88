#pragma once
// A static control that shows a picture file: an animated GIF plays frame by frame on a thread
// of its own (each frame's delay, disposal methods 2 and 3, cleared after the last frame); any
// other picture, and a GIF of one frame, is shown still. What it paints is recoloured for the
// current colour theme. The control takes the picture's size.
//
// Threads: the calls belong to the user-interface thread. The animation thread draws only into
// the drawing surface (under its lock, which the paint takes too) and posts to the window to
// have what it drew repainted, at most at the pace kMaxAnimationPixelsPerSecond allows;
// StopAnimation signals it and waits for it (5 s at most). While the
// control is not on the screen (hidden, or its window hidden) the animation holds its frame:
// nobody sees it, and it costs nothing. A paint recolours only what changed since the last one
// (all of it after a change of theme) and copies only the area it is asked to paint.

#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/win/AfxGdi.h"
#include "platform/win/Static.h"

class CWinThread;

class CPictureEx : public CStatic {
 public:
  CPictureEx();
  ~CPictureEx() override;

  // Replaces what was loaded. FALSE for a file that cannot be read, data that is neither a
  // GIF with frames nor a picture the decoder takes, a picture or an animation larger than
  // the bounds (a screen beyond kMaxPictureBytes, more than 1024 frames or frames of more than
  // four times that together: refused before anything is decoded) or a surface that cannot
  // be made; the control is then empty.
  BOOL LoadFile(const QString& path);
  BOOL LoadData(const void* data, size_t size);
  // FALSE before a successful load. An animation starts its thread (FALSE when it cannot);
  // a still picture is drawn into the surface (TRUE).
  BOOL StartDrawing();
  // Stops the thread; the frame index is kept, so StartDrawing continues from that frame.
  void StopAnimation();
  // Stops, releases every picture and the surface, and resets the control to empty.
  void FreeAll();

  BOOL IsGIF() const { return m_bIsGIF; }
  // A GIF with more than one frame.
  BOOL IsAnimated() const;
  BOOL IsPlaying() const;
  CSize GetSize() const { return CSize(m_nPictureWidth, m_nPictureHeight); }
  int GetFrameCount() const;
  int GetCurrentFrame() const;
  // The frame's delay in hundredths of a second (-1: none) and the wait it gives in ms.
  int GetFrameDelay(int frame) const;
  static DWORD FrameWaitMs(int delay);
  // The pixels an animation may draw and paint in a second. A frame costs what it covers, twice:
  // it is drawn onto the surface, then recoloured and painted there alone; the first frame of a
  // round costs the whole picture too, as it follows the clearing of the picture. Small
  // skin animations keep their frame delays; a large or fast one is slowed until it keeps to
  // this, so that it costs about what they do.
  static constexpr long long kMaxAnimationPixelsPerSecond = 2'000'000;
  // The wait after a frame that costs `costPixels` with that delay: at least the delay's wait,
  // and long enough to keep to the bound.
  static DWORD PacedFrameWaitMs(int delay, long long costPixels);
  // The wait the loaded animation takes after that frame (0 for no such frame).
  DWORD GetFrameWaitMs(int frame) const;
  // The pixels that frame costs when it is shown (0 for no such frame).
  long long GetFrameCostPixels(int frame) const;
  // A copy of the drawing surface as it is now (not recoloured); null before a load.
  HBITMAP CopySurface() const;
  // The pixels its paints have recoloured into the theme since the load: what the theme costs it.
  long long RecoloredPixels() const;

  // What the animation thread shares with the control, and its stop signal.
  struct Animation;
  struct RunControl;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnFrameDrawn(WPARAM wParam, LPARAM lParam);
  // The control is shown, and so are the windows it lies in.
  bool OnScreen() const;
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateSurface();

  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;
  BOOL m_bIsGIF = FALSE;
  std::shared_ptr<Animation> m_animation;  // shared with a running thread
  std::shared_ptr<RunControl> m_run;       // the running thread's stop signal
  CWinThread* m_pThread = nullptr;         // not auto-deleted
};
