// The engine's downloads: the update list and the entries, each checked against the
// publisher's signature before it takes its name. Nothing the server says beside the signed
// bytes reaches the user.

#include "core/UpdateSignature.h"
#include "core/UpdateVersion.h"
#include "online/http/HttpFileGet.h"
#include "platform/text/AnsiText.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdaterProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kReadBytes = 1024;

HttpFileGetOptions DownloadOptions(qint64 maxBytes) {
  HttpFileGetOptions options;
  options.userAgent = text::ToUtf8(UpdaterProgramName());
  options.maxBytes = maxBytes;
  options.bufferBytes = kReadBytes;
  return options;
}

// The message box of a download that failed before its body was complete; empty for the
// failures that end it silently (a stop request, a failed read or write).
QString FailureText(HttpFileGetResult result, bool fileFailed) {
  if (fileFailed) return QStringLiteral(u"无法创建文件!");
  switch (result) {
    case HttpFileGetResult::BadAddress: return QStringLiteral(u"无法解析URL链接!");
    case HttpFileGetResult::NoHandle: return QStringLiteral(u"创建HTTP失败!");
    case HttpFileGetResult::NoConnection: return QStringLiteral(u"无法创建连接");
    case HttpFileGetResult::SendFailed: return QStringLiteral(u"发送请求失败!");
    case HttpFileGetResult::Refused: return QStringLiteral(u"Failed to retrieve a HTTP 200 status!");
    case HttpFileGetResult::TooLarge: return QStringLiteral(u"文件过大,已拒绝下载!");
    case HttpFileGetResult::Complete:
    case HttpFileGetResult::Stopped:
    case HttpFileGetResult::ReadFailed: break;
  }
  return QString();
}

// An entry's file may be no longer than the signed list says it is: a server that sends more
// is stopped there, before it fills the disk.
qint64 EntryByteLimit(const CUpdateFile& entry) { return std::clamp<qint64>(entry.m_nSize, 0, kMaxUpdateFileBytes); }

}  // namespace

int CUpdateEngine::DownloadUpdateList() {
  return HttpDownload(m_strListUrl, ListPath(), false, nullptr);
}

QString CUpdateEngine::ListRefusal() {
  // Nothing is fetched for a list that names a place outside the program folder.
  for (const auto& entry : m_listFiles) {
    if (entry->HasContainedPaths()) continue;
    const QString place =
        entry->m_strFolder.isEmpty() ? entry->m_strName : entry->m_strFolder + u'\\' + entry->m_strName;
    return QStringLiteral(u"升级列表中的文件路径无效:%1").arg(place);
  }
  // Updates only go forward: an older list, replayed, is no update.
  switch (CompareUpdateVersion(m_strListVersion, GetCurVersion())) {
    case UpdateVersionOrder::Newer: return QString();
    case UpdateVersionOrder::NotNewer:
      return QStringLiteral(u"升级列表的版本%1不比当前版本%2新,已拒绝升级!").arg(m_strListVersion, GetCurVersion());
    case UpdateVersionOrder::Invalid: break;
  }
  return QStringLiteral(u"升级列表中的版本号无效:%1").arg(m_strListVersion.left(64));
}

int CUpdateEngine::DownloadAll() {
  m_nFileBytes = 0;
  m_nFileSize = 0;
  m_record.bDownloadDone = 0;
  // A refused list is no failed download: the box and the log say why, and trying again
  // later would not help.
  if (const QString refusal = ListRefusal(); !refusal.isEmpty()) {
    Ask(refusal, PromptButtons::Ok);
    Log(refusal);
    return 0;
  }
  int index = 0;
  for (const auto& entry : m_listFiles) {
    ++index;
    if (StopRequested()) return 0;
    if (entry->m_nType == CUpdateFile::kDelete) {
      m_nDoneBytes += static_cast<std::uint32_t>(entry->m_nSize);
      continue;
    }
    m_record.nFileIndex = index;
    Log(QStringLiteral(u"开始下载文件%1...").arg(entry->m_strName));
    m_nFileBytes = 0;
    m_nFileSize = static_cast<std::uint32_t>(entry->m_nSize);
    if (!HttpDownload(entry->m_strUrl, DownloadPath(*entry, index), true, entry.get())) {
      Log(QStringLiteral(u"文件下载失败,请稍后重试!"));
      return 0;
    }
    Log(QStringLiteral(u"下载完成!"));
  }
  m_record.bDownloadDone = StopRequested() ? 0 : 1;
  m_record.Save(m_strFolder + QStringLiteral("/Update.log"));
  return 1;
}

int CUpdateEngine::HttpDownload(const QString& url, const QString& localPath, bool reportProgress,
                                CUpdateFile* entry) {
  // The stop request is left as it is: a stop that falls between two downloads still counts.
  if (StopRequested()) return 0;
  if (m_publisherKey.isEmpty()) {
    Ask(QStringLiteral(u"无法校验升级文件:未设置发布者公钥!"), PromptButtons::Ok);
    return 0;
  }
  std::unique_ptr<QTemporaryFile> part;
  bool fileFailed = false;
  HttpFileGetHandler handler;
  handler.stopRequested = [this] { return StopRequested(); };
  handler.onHead = [&](const HttpReplyHead& head) {
    // No credentials can be asked for here: a 401 or 407 fails like any status but 200.
    if (head.status != 200 || StopRequested()) return false;
    part = std::make_unique<QTemporaryFile>(localPath + QStringLiteral(".XXXXXX"));
    fileFailed = !part->open();
    return !fileFailed;
  };
  handler.onData = [&](const char* data, qsizetype length) {
    if (part->write(data, length) != length) return false;
    if (reportProgress) OnBytesWritten(static_cast<std::uint32_t>(length));
    return true;
  };

  HttpReplyHead head;
  const qint64 limit = entry ? EntryByteLimit(*entry) : kMaxUpdateListBytes;
  const HttpFileGetResult result = HttpFileGet(url, DownloadOptions(limit), handler, head);
  if (result != HttpFileGetResult::Complete || StopRequested()) {
    const QString failure = StopRequested() ? QString() : FailureText(result, fileFailed);
    if (!failure.isEmpty()) Ask(failure, PromptButtons::Ok);
    return 0;
  }
  if (!part->flush()) return 0;

  QByteArray publisherSignature;
  const bool signedByPublisher =
      FetchSignature(UpdateSignatureUrl(url), publisherSignature) &&
      (entry ? entry->SignatureCovers(part->fileName(), publisherSignature, m_strListVersion, m_publisherKey)
             : VerifyUpdateSignature(UpdateListStatement(UpdateFileDigest(part->fileName())), publisherSignature,
                                     m_publisherKey));
  if (!signedByPublisher) {
    // The address comes from a reply nobody signed; the name is the list's own.
    const QString name = entry ? entry->m_strName : QFileInfo(localPath).fileName();
    if (!StopRequested()) Ask(QStringLiteral(u"文件%1的数字签名无效!").arg(name), PromptButtons::Ok);
    return 0;
  }
  part->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
  part->close();
  // Replaces an older download of the same name in one step.
  if (std::rename(QFile::encodeName(part->fileName()).constData(), QFile::encodeName(localPath).constData()) != 0) {
    Ask(QStringLiteral(u"无法创建文件!"), PromptButtons::Ok);
    return 0;
  }
  part->setAutoRemove(false);
  if (entry) entry->m_signature = publisherSignature;
  return 1;
}

bool CUpdateEngine::FetchSignature(const QString& url, QByteArray& signature) {
  return HttpGetBytes(url, DownloadOptions(kUpdateSignatureBytes), [this] { return StopRequested(); }, signature) ==
             HttpFileGetResult::Complete &&
         signature.size() == kUpdateSignatureBytes;
}
