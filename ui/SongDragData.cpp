/*
 * Packs song rows into the flat byte block of a drag and unpacks them again. Build zero-fills the
 * block first and then writes fields at the fixed offsets below, so whatever it skips (sub-item,
 * text pointer, text terminator) reads as 0. Read checks the header against the block's size
 * before it touches a record, then uses the same offsets, so a change to them affects both
 * directions.
 */
#include "ui/SongDragData.h"

#include <QtEndian>

#include "platform/win/ListCtrl.h"

namespace songdrag {
namespace {

// Offsets inside a record.
constexpr int kMask = 0;
constexpr int kRow = 4;
constexpr int kState = 12;
constexpr int kStateMask = 16;
constexpr int kTextCapacity = 24;
constexpr int kImage = 28;
constexpr int kParam = 32;
constexpr int kItemData = 52;
// 60 + 2 * 255 = 570, which leaves the last 2 of the 572 bytes for the terminating zero.
constexpr int kText = 60;

constexpr UINT kRecordMask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;  // 15
constexpr UINT kRecordStateMask = LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED;  // 11

void Put(char* at, quint32 value) { qToLittleEndian(value, at); }
qint32 Get(const char* at) { return qFromLittleEndian<qint32>(at); }

}  // namespace

QByteArray Build(const std::vector<SongDragRecord>& records) {
  const int n = static_cast<int>(records.size());
  QByteArray block(kHeaderBytes + kRecordBytes * n, '\0');
  char* data = block.data();
  Put(data, 0);
  Put(data + 4, static_cast<quint32>(n));
  for (int i = 0; i < n; ++i) {
    const SongDragRecord& r = records[static_cast<size_t>(i)];
    char* record = data + kHeaderBytes + kRecordBytes * i;
    Put(record + kMask, kRecordMask);
    Put(record + kRow, static_cast<quint32>(r.row));
    Put(record + kState, r.state & kRecordStateMask);
    Put(record + kStateMask, kRecordStateMask);
    Put(record + kTextCapacity, kTextChars);
    Put(record + kImage, static_cast<quint32>(r.image));
    Put(record + kParam, static_cast<quint32>(r.param));
    Put(record + kItemData, static_cast<quint32>(r.itemData));
    const QString text = r.text.left(kTextChars);
    for (int c = 0; c < text.size(); ++c) qToLittleEndian<quint16>(text[c].unicode(), record + kText + 2 * c);
  }
  return block;
}

std::optional<std::vector<SongDragRecord>> Read(const QByteArray& block) {
  if (block.size() < kHeaderBytes) return std::nullopt;
  const char* data = block.constData();
  const qint32 n = Get(data + 4);
  // Dividing the bytes present, instead of multiplying n, cannot overflow on a huge count: 1152
  // bytes give (1152 - 8) / 572 = 2, so a count of 3 is refused. Surplus bytes at the end are
  // accepted.
  if (Get(data) != 0 || n < 0 || (block.size() - kHeaderBytes) / kRecordBytes < n) return std::nullopt;
  std::vector<SongDragRecord> records(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char* record = data + kHeaderBytes + kRecordBytes * i;
    SongDragRecord& r = records[static_cast<size_t>(i)];
    r.row = Get(record + kRow);
    r.state = static_cast<UINT>(Get(record + kState));
    r.image = Get(record + kImage);
    r.param = Get(record + kParam);
    // Going through quint32 zero-extends the value; the signed result of Get would fill the upper
    // half of a 64-bit DWORD_PTR with ones when bit 31 is set.
    r.itemData = static_cast<quint32>(Get(record + kItemData));
    for (int c = 0; c < kTextChars; ++c) {
      const quint16 unit = qFromLittleEndian<quint16>(record + kText + 2 * c);
      if (unit == 0) break;
      r.text.append(QChar(unit));
    }
  }
  return records;
}

}  // namespace songdrag
