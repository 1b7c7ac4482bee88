#include "updater/UpdateFile.h"

#include "core/UpdateSignature.h"
#include "platform/text/AnsiText.h"
#include "updater/FolderArchive.h"
#include "updater/FolderTree.h"
#include "updater/StagedFile.h"
#include "updater/UpdatePaths.h"
#include "updater/UpdatePrompt.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <functional>

namespace {

bool Retry(const UpdateSite& site, const QString& text) {
  return site.prompt->Ask(text, PromptButtons::RetryCancel) == PromptAnswer::Retry;
}

// Runs `attempt` on an archive (CFolderArchive's results) until it succeeds (1), is refused
// (0, after the box: a refused archive stays refused however often it is tried) or the user
// gives up retrying (0).
int UntilArchiveDone(const CUpdateFile& entry, const UpdateSite& site, const std::function<int()>& attempt) {
  for (int done; (done = attempt()) != CFolderArchive::kUnpacked;) {
    if (done == CFolderArchive::kRefused) {
      site.prompt->Ask(QStringLiteral(u"升级文件%1的内容无效,已拒绝安装!").arg(entry.m_strName), PromptButtons::Ok);
      return 0;
    }
    if (!Retry(site, QStringLiteral(u"安装过程出现错误!相关文件正在使用.\n请先关闭程序再次重试!"))) return 0;
  }
  return 1;
}

constexpr qint64 kCopyBlockBytes = 50000;

// The download copied beside the target and renamed over it, for a target on another file
// system than the downloads' folder (where no rename reaches). The download is consumed.
bool CopyIntoPlace(const QString& downloadPath, const QString& target) {
  QFile download(downloadPath);
  if (!download.open(QIODevice::ReadOnly)) return false;
  CStagedFile copy(target);
  if (!copy.Open(downloadPath)) return false;
  for (;;) {
    const QByteArray block = download.read(kCopyBlockBytes);
    if (block.isEmpty()) break;
    if (!copy.Write(block.constData(), block.size())) return false;
  }
  if (download.error() != QFileDevice::NoError || !copy.Finish() || !copy.Place()) return false;
  download.close();
  QFile::remove(downloadPath);
  return true;
}

}  // namespace

bool CUpdateFile::HasContainedPaths() const { return IsPlainFileName(m_strName) && IsContainedPath(m_strFolder); }

bool CUpdateFile::SignatureCovers(const QString& file, const QByteArray& signature, const QString& listVersion,
                                  const QByteArray& publicKey) const {
  return VerifyUpdateSignature(UpdateEntryStatement(listVersion, m_strFolder, m_strName, UpdateFileDigest(file)),
                               signature, publicKey);
}

QString CUpdateFile::GetTargetFolder(const UpdateSite& site) const { return JoinUnder(site.programFolder, m_strFolder); }

QString CUpdateFile::GetTargetPath(const UpdateSite& site) const { return GetTargetFolder(site) + u'/' + m_strName; }

bool CUpdateFile::IsAccepted(const QString& downloadPath, const UpdateSite& site) const {
  return HasContainedPaths() &&
         (m_nType == kDelete || SignatureCovers(downloadPath, m_signature, site.listVersion, site.publisherKey));
}

int CUpdateFile::Check(const QString& downloadPath, const UpdateSite& site) const {
  if (!IsAccepted(downloadPath, site)) return 0;
  if (m_nType == kDelete) return 1;
  CFolderArchive archive;
  if (m_nType == kFolderArchive && !UntilArchiveDone(*this, site, [&] { return archive.Load(downloadPath); })) return 0;
  const QString blocker = PlaceBlocker(site, m_nType == kFolderArchive ? &archive : nullptr);
  if (blocker.isEmpty()) return 1;
  // Known before anything moves: no retry would help while it is there.
  const QString place = blocker.mid(site.programFolder.size() + 1);
  site.prompt->Ask(QFileInfo(blocker).isDir()
                       ? QStringLiteral(u"升级文件%1无法安装:%2是文件夹,已拒绝升级!").arg(m_strName, place)
                       : QStringLiteral(u"升级文件%1无法安装:%2不是文件夹,已拒绝升级!").arg(m_strName, place),
                   PromptButtons::Ok);
  return 0;
}

QString CUpdateFile::PlaceBlocker(const UpdateSite& site, const CFolderArchive* archive) const {
  const QString folder = GetTargetFolder(site);
  if (const QString blocker = FolderBlocker(site.programFolder, folder); !blocker.isEmpty()) return blocker;
  if (archive) return archive->Blocker(folder);
  // A link to a folder is replaced, as any file.
  const QFileInfo target(GetTargetPath(site));
  return target.isDir() && !target.isSymLink() ? target.filePath() : QString();
}

int CUpdateFile::Install(const QString& downloadPath, const UpdateSite& site) {
  // Nothing the publisher did not sign is placed or read, whatever kind of file it is.
  if (!IsAccepted(downloadPath, site)) return 0;
  if (m_nType == kDelete) {
    const QString target = GetTargetPath(site);
    if (QFileInfo::exists(target)) QFile::remove(target);
    return 1;
  }

  if (m_nType == kFolderArchive) {
    return UntilArchiveDone(*this, site, [&] { return UnpackArchive(downloadPath, site); });
  }

  const QString folder = GetTargetFolder(site);
  if (!QFileInfo::exists(folder) && !CreateFolderTree(folder)) return 0;
  const QString target = GetTargetPath(site);
  // The new file is runnable before it takes its name: never is a program there that cannot run.
  if (!KeepProgramImageRunnable(downloadPath)) return -1;
  // One rename puts the new file in the old one's place: at no moment is there none.
  while (std::rename(QFile::encodeName(downloadPath).constData(), QFile::encodeName(target).constData()) != 0) {
    // No rename crosses file systems, however often it is tried: the file goes over as a copy.
    if (errno == EXDEV) {
      if (!CopyIntoPlace(downloadPath, target)) return -1;
      break;
    }
    if (!QFileInfo::exists(downloadPath) || !QFileInfo::exists(target)) return -1;
    if (!Retry(site, QStringLiteral(u"安装过程出现错误!文件%1可能正在使用.\n请先关闭相关程序再次重试!").arg(m_strName))) {
      return 0;
    }
  }
  if (m_nType == kCopyAndRegister && !RegisterServer(target)) {
    site.prompt->Ask(QStringLiteral(u"注册控件失败!"), PromptButtons::Ok);
    return 0;
  }
  return 1;
}

int CUpdateFile::UnpackArchive(const QString& downloadPath, const UpdateSite& site) {
  // Nothing is made for an archive that is refused, not even its folder.
  CFolderArchive archive;
  if (const int loaded = archive.Load(downloadPath); loaded != CFolderArchive::kUnpacked) return loaded;
  const QString folder = GetTargetFolder(site);
  CreateFolderTree(folder);
  const int unpacked = archive.WriteInto(folder);
  if (unpacked == 1) QFile::remove(downloadPath);
  return unpacked;
}

int CUpdateFile::RegisterServer(const QString& path) {
  void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return 0;
  using RegisterFunction = std::int32_t (*)();
  auto* reg = reinterpret_cast<RegisterFunction>(dlsym(library, "DllRegisterServer"));
  const int registered = reg && reg() >= 0 ? 1 : 0;
  dlclose(library);
  return registered;
}
