#include "core/VTLog.h"

#include "core/UnsavedChanges.h"

#include "core/VTConf.h"
#include "platform/os/SafeWrite.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <algorithm>

namespace {

// A field never breaks the line into more fields or lines.
QString Field(QString text) {
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

// The file name of a path without its extension; empty when it has no dot.
QString BareFileName(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.left(dot);
}

}  // namespace

CVTLog* CVTLog::GetInstance() {
  // Never deleted: the upload tasks may still use the queue while the process ends.
  static CVTLog* const instance = new CVTLog(*CVTConf::GetInstance());
  return instance;
}

CVTLog::CVTLog(CVTConf& conf) : m_conf(conf) {}

CVTLog::~CVTLog() = default;

void CVTLog::SetRunId(const QString& runId) {
  std::lock_guard lock(m_lock);
  m_strRunId = runId;
}

QString CVTLog::FormatLine(const QDateTime& when, CVTConf& conf, const QString& runId, int dialogId, int code,
                           int kind, const OperationSong* song, int controlId) {
  const OperationSong none;
  const OperationSong& s = song ? *song : none;
  const QDate date = when.date();
  const QTime time = when.time();
  std::lock_guard lock(conf.m_lock);
  QStringList fields = {
      QString::asprintf("%u-%02u-%02u %02u:%02u:%02u", unsigned(date.year()), unsigned(date.month()),
                        unsigned(date.day()), unsigned(time.hour()), unsigned(time.minute()), unsigned(time.second())),
      Field(conf.m_strClientId),
      Field(conf.m_strUserId),
      QString::number(dialogId),
      QString::number(code),
      QString::number(kind),
      QStringLiteral("0"),
      Field(runId),
      QStringLiteral("1.0"),
      QString(),
      Field(s.strSong),
      Field(s.strArtist),
      Field(s.strAlbum),
      Field(BareFileName(s.strLocalPath)),
      Field(s.strLocalPath),
      Field(s.strSysid),
      QStringLiteral("ssPostTime"),
      QString::number(controlId),
      Field(conf.m_strTpid),
      Field(conf.m_strMacUserId),
      Field(conf.m_strHostId),
  };
  for (int i = 0; i < 6; ++i) fields.append(QString());
  return fields.join(u'\t') + QStringLiteral("\r\n");
}

QString CVTLog::FilePath(CVTConf& conf) {
  std::lock_guard lock(conf.m_lock);
  QString clientId = conf.m_strClientId;
  clientId.replace(u'/', u'_').replace(QChar(0), u'_');
  return conf.m_strDataPath + clientId + QStringLiteral("_0_opt.log");
}

void CVTLog::AddLog(int dialogId, int code, int kind, const OperationSong* song, int controlId) {
  std::lock_guard lock(m_lock);
  m_queue.append(FormatLine(QDateTime::currentDateTime(), m_conf, m_strRunId, dialogId, code, kind, song, controlId));
}

bool CVTLog::Flush() {
  std::lock_guard lock(m_lock);
  const bool hadLines = !m_queue.isEmpty();
  const bool written = WriteQueue();
  // Lines that could not be written stay queued for the next flush (or the upload).
  if (!written) CUnsavedChanges::Instance().Failed(UnsavedKind::UsageLog, WriteFailureOf(FilePath(m_conf)));
  else if (hadLines) CUnsavedChanges::Instance().Saved(UnsavedKind::UsageLog);
  return written;
}

bool CVTLog::WriteQueue() {
  const bool fileQueued = m_fileLinesEnd >= 0;
  if (m_queue.isEmpty()) {
    if (fileQueued) {
      // The left-over file's lines were all sent.
      const QString path = FilePath(m_conf);
      if (QFile::exists(path) && !QFile::remove(path)) return false;
      m_fileLinesEnd = -1;
    }
    return true;
  }
  QByteArray bytes;
  for (const QString& line : m_queue) bytes += text::ToAnsi(line);
  if (fileQueued) {
    // The queue holds what is left of the file: it takes the file's place whole, or the file
    // stays as it was.
    if (!os::WriteFileAtomically(FilePath(m_conf), bytes)) return false;
    m_queue.clear();
    m_fileLinesEnd = -1;
    return true;
  }
  QFile file(FilePath(m_conf));
  const bool existed = file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
  const qint64 before = file.size();
  if (file.write(bytes) == bytes.size()) {
    m_queue.clear();
    return true;
  }
  // A write that stopped part way (a full disk) would leave a torn line that joins the next
  // flush's first line: the file goes back to the lines it held.
  if (existed) file.resize(before);
  else file.remove();
  return false;
}

bool CVTLog::TakeLeftOverFile() {
  std::lock_guard lock(m_lock);
  QFile file(FilePath(m_conf));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  qsizetype start = 0;
  for (qsizetype end = bytes.indexOf("\r\n", start); end >= 0; end = bytes.indexOf("\r\n", start)) {
    m_queue.append(text::FromAnsi(bytes.mid(start, end + 2 - start)));
    start = end + 2;
  }
  m_fileLinesEnd = m_queue.size();
  return true;
}

void CVTLog::LinesSent() {
  std::lock_guard lock(m_lock);
  if (m_fileLinesEnd == 0 && QFile::remove(FilePath(m_conf))) m_fileLinesEnd = -1;
}

QStringList CVTLog::TakeFront(int maxLines) {
  std::lock_guard lock(m_lock);
  const qsizetype count = std::clamp<qsizetype>(maxLines, 0, m_queue.size());
  QStringList taken = m_queue.mid(0, count);
  m_queue.remove(0, count);
  if (m_fileLinesEnd > 0) m_fileLinesEnd = std::max<qsizetype>(0, m_fileLinesEnd - count);
  return taken;
}

void CVTLog::PutBackFront(const QStringList& lines) {
  std::lock_guard lock(m_lock);
  m_queue = lines + m_queue;
  if (m_fileLinesEnd >= 0) m_fileLinesEnd += lines.size();
}

void CVTLog::Append(const QStringList& lines) {
  std::lock_guard lock(m_lock);
  m_queue += lines;
}

int CVTLog::QueuedCount() {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_queue.size());
}
