#pragma once
// The block a drag of song rows offers as CF_TEXT (SongDragData): a 32-bit 0, a 32-bit count n,
// then n records of 572 bytes (SongDragRecord), little-endian. A record is the list control's
// item record of the row (52 bytes: mask, row, sub-item, state, state mask, text pointer, text
// capacity, image, item parameter, four more fields), the row's item data, a reserved field and
// the text of column 0 (UTF-16, at most 255 characters and a terminating zero). The readers use
// only the row. Any thread.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/win/WinTypes.h"

struct SongDragRecord {
  int row = -1;
  UINT state = 0;   // the row's LVIS_FOCUSED, LVIS_SELECTED and LVIS_DROPHILITED bits
  int image = 0;
  LPARAM param = 0;
  DWORD_PTR itemData = 0;
  QString text;     // column 0
};

namespace songdrag {

constexpr int kHeaderBytes = 8;
constexpr int kRecordBytes = 572;
constexpr int kTextChars = 255;

// The block for these records. Fields a 32-bit record cannot hold for this process (the text
// pointer, pointer-sized values above 32 bits) are written as their low 32 bits or 0.
QByteArray Build(const std::vector<SongDragRecord>& records);
// The records of a block; nullopt when it is not one (a first field other than 0, a negative
// count, or fewer bytes than the count needs).
std::optional<std::vector<SongDragRecord>> Read(const QByteArray& block);

}  // namespace songdrag
