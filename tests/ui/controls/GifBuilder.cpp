/*
 * Assembles a GIF byte by byte: header, colour table, optional extensions, then for each frame its
 * control block, descriptor and pixel data, and last the trailer. Numbers of two bytes go out low
 * byte first. Nothing is compressed, so a frame's data grows with its area.
 */
#include "GifBuilder.h"

namespace controlstest {
namespace {

void Word(QByteArray& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Codes of three bits, least significant first, in sub-blocks of up to 255 bytes.
QByteArray ImageData(int pixels, int colour) {
  std::vector<int> codes;
  for (int i = 0; i < pixels; ++i) {
    codes.push_back(4);  // clear
    codes.push_back(colour);
  }
  codes.push_back(5);  // end
  QByteArray bytes;
  unsigned bits = 0;
  int count = 0;
  for (const int code : codes) {
    // New codes enter above the bits still waiting, and full bytes leave from the bottom. One
    // pixel of colour 1 gives the codes 4, 1, 5, which pack to 0x14C and leave as 0x4C, 0x01.
    bits |= static_cast<unsigned>(code) << count;
    count += 3;
    while (count >= 8) {
      bytes += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) bytes += static_cast<char>(bits & 0xFF);
  QByteArray out;
  out += static_cast<char>(2);  // LZW minimum code size
  for (qsizetype at = 0; at < bytes.size(); at += 255) {
    const QByteArray chunk = bytes.mid(at, 255);
    out += static_cast<char>(chunk.size());
    out += chunk;
  }
  // A block of length zero ends the image data.
  out += static_cast<char>(0);
  return out;
}

}  // namespace

QByteArray MakeGif(int width, int height, const std::vector<unsigned>& palette,
                   const std::vector<GifFrameSpec>& frames, bool extras) {
  QByteArray gif("GIF89a");
  Word(gif, width);
  Word(gif, height);
  gif += static_cast<char>(0x81);  // a global table of 4 colours
  gif += static_cast<char>(0);
  gif += static_cast<char>(0);
  for (int i = 0; i < 4; ++i) {
    // A palette shorter than four is filled up with black, as the table size is fixed in the
    // header.
    const unsigned rgb = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
    gif += static_cast<char>((rgb >> 16) & 0xFF);
    gif += static_cast<char>((rgb >> 8) & 0xFF);
    gif += static_cast<char>(rgb & 0xFF);
  }
  if (extras) {
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end.
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    gif += QByteArray("\x21\xFE\x05hello\x00", 9);
  }
  for (const GifFrameSpec& frame : frames) {
    if (frame.control) {
      gif += QByteArray("\x21\xF9\x04", 3);
      // The disposal method sits in bits 2 to 4, so method 1 becomes 0x04.
      gif += static_cast<char>((frame.disposal & 7) << 2);
      Word(gif, frame.delay);
      gif += static_cast<char>(0);
      gif += static_cast<char>(0);
    }
    gif += static_cast<char>(0x2C);
    Word(gif, frame.left);
    Word(gif, frame.top);
    Word(gif, frame.width);
    Word(gif, frame.height);
    gif += static_cast<char>(0);
    gif += ImageData(frame.width * frame.height, frame.colour);
  }
  gif += static_cast<char>(0x3B);
  return gif;
}

}  // namespace controlstest
