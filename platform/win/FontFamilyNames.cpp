#include "platform/win/FontFamilyNames.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <mutex>

namespace win::gdi {
namespace {

constexpr quint16 kWindowsPlatform = 3;
constexpr quint16 kSimplifiedChinese = 0x0804;  // the language id of zh-CN
constexpr quint16 kFamilyName = 1;              // what GDI enumerates (not the typographic 16)
constexpr int kHeaderSize = 6, kRecordSize = 12;

quint16 Word(const QByteArray& bytes, qsizetype at) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

}  // namespace

QString ChineseNameInNameTable(const QByteArray& table) {
  if (table.size() < kHeaderSize) return QString();
  const quint16 count = Word(table, 2);
  const qsizetype strings = Word(table, 4);
  for (quint16 i = 0; i < count; ++i) {
    const qsizetype record = kHeaderSize + qsizetype(i) * kRecordSize;
    if (record + kRecordSize > table.size()) break;
    if (Word(table, record) != kWindowsPlatform || Word(table, record + 4) != kSimplifiedChinese ||
        Word(table, record + 6) != kFamilyName)
      continue;
    const qsizetype length = Word(table, record + 8);
    const qsizetype start = strings + Word(table, record + 10);
    if (length == 0 || length % 2 || start + length > table.size()) continue;
    QString name(length / 2, Qt::Uninitialized);
    for (qsizetype c = 0; c < name.size(); ++c) name[c] = QChar(Word(table, start + 2 * c));  // UTF-16BE
    return name;
  }
  return QString();
}

QString ChineseFamilyName(const QString& family) {
  // Reading a font's table opens its file: once per family and run. The start-up's warm-up
  // thread names the families while the user-interface thread names the ones it draws with.
  static std::mutex lock;
  static QHash<QString, QString> known;
  {
    const std::lock_guard guard(lock);
    const auto found = known.constFind(family);
    if (found != known.cend()) return *found;
  }
  QFont font(family);
  font.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont raw = QRawFont::fromFont(font);
  // A generic name ("Sans Serif") stands for another family's font: it keeps its own name.
  const QString chinese = raw.familyName() == family ? ChineseNameInNameTable(raw.fontTable("name")) : QString();
  const std::lock_guard guard(lock);
  return *known.insert(family, chinese.isEmpty() ? family : chinese);
}

}  // namespace win::gdi
