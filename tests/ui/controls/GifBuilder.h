#pragma once
// Small GIF files made in memory for the tests: a screen with a four-colour table and frames
// of one colour each. Every pixel is coded after a clear code, so the codes stay three bits wide.

#include <QByteArray>
#include <vector>

namespace controlstest {

struct GifFrameSpec {
  int left = 0, top = 0, width = 1, height = 1;
  int colour = 0;          // index into the colour table
  bool control = true;     // with a graphic control extension
  int delay = 5;           // hundredths of a second
  int disposal = 1;
};

// `palette`: four colours 0xRRGGBB. `extras`: an application and a comment extension before
// the first frame.
QByteArray MakeGif(int width, int height, const std::vector<unsigned>& palette,
                   const std::vector<GifFrameSpec>& frames, bool extras = false);

}  // namespace controlstest
