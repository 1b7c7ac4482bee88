#include "ui/GifFile.h"

#include <optional>

namespace gif {
namespace {

constexpr int kHeaderSize = 6;
constexpr int kScreenDescriptorSize = 7;
constexpr int kBlocksStart = kHeaderSize + kScreenDescriptorSize;
constexpr char kTrailer = 0x3B;

enum class Kind { Unknown, Application, Comment, GraphicControl, PlainText, Image, Trailer };

int Byte(const QByteArray& data, qsizetype at) { return static_cast<unsigned char>(data[at]); }
int Word(const QByteArray& data, qsizetype at) { return Byte(data, at) | (Byte(data, at + 1) << 8); }

// 3 x 2^(N+1) bytes when the packed byte says a table is present.
int ColourTableSize(int packed) { return (packed & 0x80) ? 3 * (1 << ((packed & 0x07) + 1)) : 0; }

qsizetype GlobalTableSize(const QByteArray& data) { return ColourTableSize(Byte(data, 10)); }

// Length of the sub-block chain at `at`, counting every length byte and the terminator;
// nothing when it runs past the end.
std::optional<qsizetype> ChainLength(const QByteArray& data, qsizetype at) {
  qsizetype length = 0;
  for (;;) {
    if (at + length >= data.size()) return std::nullopt;
    const int block = Byte(data, at + length);
    length += 1 + block;
    if (block == 0) return length;
  }
}

struct Block {
  Kind kind = Kind::Unknown;
  qsizetype length = 0;
};

// The block at `at`, whole and inside the data, or an unknown one.
Block BlockAt(const QByteArray& data, qsizetype at) {
  if (at >= data.size()) return {};
  auto sized = [&](Kind kind, qsizetype fixed) -> Block {
    if (at + fixed > data.size()) return {};
    return {kind, fixed};
  };
  auto chained = [&](Kind kind, qsizetype fixed) -> Block {
    if (at + fixed > data.size()) return {};
    const std::optional<qsizetype> chain = ChainLength(data, at + fixed);
    if (!chain) return {};
    return {kind, fixed + *chain};
  };
  const int first = Byte(data, at);
  if (first == kTrailer) return {Kind::Trailer, 1};
  if (first == 0x2C) {
    if (at + 10 > data.size()) return {};
    // Descriptor, local colour table, LZW code size, then the data's chain.
    return chained(Kind::Image, 10 + ColourTableSize(Byte(data, at + 9)) + 1);
  }
  if (first != 0x21 || at + 1 >= data.size()) return {};
  switch (Byte(data, at + 1)) {
    case 0xFF: return chained(Kind::Application, 14);
    case 0xFE: return chained(Kind::Comment, 2);
    case 0xF9: return sized(Kind::GraphicControl, 8);
    case 0x01: return chained(Kind::PlainText, 15);
    default: return {};
  }
}

bool IsGraphic(Kind kind) { return kind == Kind::Image || kind == Kind::PlainText; }

// The blocks of one frame from `at`: [graphic control extension, other extensions] and the
// image or plain text block that ends it. Application and comment extensions before it are
// skipped. `start` and `end` bound what belongs to the frame; false when no frame is left.
bool NextFrame(const QByteArray& data, qsizetype at, qsizetype* start, qsizetype* graphic, qsizetype* end) {
  Block block = BlockAt(data, at);
  while (block.kind == Kind::Application || block.kind == Kind::Comment) {
    at += block.length;
    block = BlockAt(data, at);
  }
  if (block.kind != Kind::GraphicControl && !IsGraphic(block.kind)) return false;
  *start = at;
  while (!IsGraphic(block.kind)) {
    if (block.kind == Kind::Unknown || block.kind == Kind::Trailer) return false;
    at += block.length;
    block = BlockAt(data, at);
  }
  *graphic = at;
  *end = at + block.length;
  return true;
}

void PutWord(QByteArray* data, qsizetype at, int value) {
  (*data)[at] = static_cast<char>(value & 0xFF);
  (*data)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

bool IsGif(const QByteArray& data) { return data.startsWith("GIF"); }

int ScreenWidth(const QByteArray& data) { return IsGif(data) && data.size() >= kBlocksStart ? Word(data, 6) : 0; }
int ScreenHeight(const QByteArray& data) { return IsGif(data) && data.size() >= kBlocksStart ? Word(data, 8) : 0; }

int CountFrames(const QByteArray& data) {
  if (!IsGif(data) || data.size() < kBlocksStart) return 0;
  qsizetype at = kBlocksStart + GlobalTableSize(data);
  int frames = 0;
  qsizetype start = 0, graphic = 0, end = 0;
  while (NextFrame(data, at, &start, &graphic, &end)) {
    ++frames;
    at = end;
  }
  return frames;
}

std::vector<Frame> ExtractFrames(const QByteArray& data) {
  std::vector<Frame> frames;
  if (!IsGif(data) || data.size() < kBlocksStart) return frames;
  const qsizetype blocksStart = kBlocksStart + GlobalTableSize(data);
  if (blocksStart > data.size()) return frames;
  const QByteArray head = data.left(blocksStart);

  qsizetype at = blocksStart;
  qsizetype start = 0, graphic = 0, end = 0;
  Frame previous;
  previous.width = ScreenWidth(data);
  previous.height = ScreenHeight(data);
  while (NextFrame(data, at, &start, &graphic, &end)) {
    Frame frame;
    frame.width = previous.width;
    frame.height = previous.height;
    frame.left = previous.left;
    frame.top = previous.top;
    for (qsizetype block = start; block < graphic; block += BlockAt(data, block).length) {
      if (BlockAt(data, block).kind == Kind::GraphicControl) {
        frame.disposal = (Byte(data, block + 3) >> 2) & 0x07;
        frame.delay = Word(data, block + 4);
      }
    }
    QByteArray blocks = data.mid(start, end - start);
    if (BlockAt(data, graphic).kind == Kind::Image) {
      frame.left = Word(data, graphic + 1);
      frame.top = Word(data, graphic + 3);
      frame.width = Word(data, graphic + 5);
      frame.height = Word(data, graphic + 7);
      // The frame alone: its image at the origin of a screen of its own size.
      PutWord(&blocks, graphic - start + 1, 0);
      PutWord(&blocks, graphic - start + 3, 0);
    }
    frame.picture = head;
    PutWord(&frame.picture, 6, frame.width);
    PutWord(&frame.picture, 8, frame.height);
    frame.picture += blocks;
    frame.picture += kTrailer;
    previous = frame;
    frames.push_back(std::move(frame));
    at = end;
  }
  return frames;
}

}  // namespace gif
