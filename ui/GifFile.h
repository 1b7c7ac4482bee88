#pragma once
// The GIF container as the animated picture reads it: the header, the logical screen and its
// colour table, and the blocks that follow, cut into frames. Every read stays inside the data:
// a block or sub-block chain that would run past the end counts as unknown and ends the parse.
// Pure functions on bytes; any thread.

#include <QByteArray>
#include <vector>

namespace gif {

struct Frame {
  QByteArray picture;  // a complete one-frame GIF of this frame alone
  int width = 0, height = 0, left = 0, top = 0;  // the frame's image descriptor
  int delay = -1;      // hundredths of a second; -1 without a graphic control extension
  int disposal = 0;    // 0 to 7; 0 without a graphic control extension
};

// The data begins with "GIF" (the version bytes are not looked at).
bool IsGif(const QByteArray& data);
// Width and height of the logical screen; 0 x 0 for data that is not a GIF.
int ScreenWidth(const QByteArray& data);
int ScreenHeight(const QByteArray& data);
// The graphic blocks (image or plain text, with their graphic control extension) until the
// trailer or the first unknown block.
int CountFrames(const QByteArray& data);
// Every frame in file order. Each frame's picture has the frame's own size as its logical
// screen and its image at (0, 0), so that decoding it gives exactly the frame; a plain text
// frame keeps the position and size of the frame before it.
std::vector<Frame> ExtractFrames(const QByteArray& data);

}  // namespace gif
