#include "platform/text/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace text {
namespace {
constexpr const char* kAnsiName = "GB18030";

bool IsAscii(QStringView wide) {
  for (QChar c : wide)
    if (c.unicode() >= 0x80) return false;
  return true;
}

bool IsAscii(const char* bytes, qsizetype length) {
  for (qsizetype i = 0; i < length; ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}
}  // namespace

// ASCII is the same in GB18030. Other text goes through one converter per thread: opening
// a converter costs more than converting a short text (library loads convert many).
QByteArray ToAnsi(QStringView wide) {
  if (IsAscii(wide)) return wide.toLatin1();
  thread_local QStringEncoder encoder(kAnsiName);
  Q_ASSERT(encoder.isValid());
  QByteArray out = encoder.encode(wide);
  encoder.resetState();
  return out;
}

QString FromAnsi(const char* bytes, qsizetype length) {
  if (!bytes || length <= 0) return QString();
  if (IsAscii(bytes, length)) return QString::fromLatin1(bytes, length);
  thread_local QStringDecoder decoder(kAnsiName);
  thread_local std::vector<QChar> buffer;  // decoded here so that the result is sized exactly
  Q_ASSERT(decoder.isValid());
  buffer.resize(static_cast<size_t>(decoder.requiredSpace(length)));
  const QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes, length));
  decoder.resetState();  // a cut-off sequence at the end must not reach the next text
  return QString(buffer.data(), end - buffer.data());
}

QString FromAnsi(const QByteArray& bytes) { return FromAnsi(bytes.constData(), bytes.size()); }

QString FromAnsiZ(const char* bytes) {
  return bytes ? FromAnsi(bytes, static_cast<qsizetype>(std::strlen(bytes))) : QString();
}

QByteArray ToUtf16LE(QStringView wide) {
  QByteArray out(wide.size() * 2, Qt::Uninitialized);
  auto* dst = reinterpret_cast<uchar*>(out.data());
  for (qsizetype i = 0; i < wide.size(); ++i) qToLittleEndian<quint16>(wide[i].unicode(), dst + 2 * i);
  return out;
}

QString FromUtf16LE(const QByteArray& bytes) {
  const qsizetype units = bytes.size() / 2;
  QString out(units, Qt::Uninitialized);
  const auto* src = reinterpret_cast<const uchar*>(bytes.constData());
  for (qsizetype i = 0; i < units; ++i) out[i] = QChar(qFromLittleEndian<quint16>(src + 2 * i));
  return out;
}

QByteArray ToUtf8(QStringView wide) { return wide.toUtf8(); }
QString FromUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
QString FromUtf8(const char* bytes, qsizetype length) { return QString::fromUtf8(bytes, length); }

}  // namespace text

#include <cstdarg>

namespace text {
QString Format(QStringView format, ...) {
  const QByteArray fmt = format.toUtf8();
  va_list args;
  va_start(args, format);
  QString out = QString::vasprintf(fmt.constData(), args);
  va_end(args);
  return out;
}
}  // namespace text
