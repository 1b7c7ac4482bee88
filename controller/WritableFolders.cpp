#include "controller/WritableFolders.h"

#include "core/VTConf.h"
#include "core/VTLog.h"
#include "media/LibraryMounts.h"
#include "media/LibrarySchema.h"
#include "platform/os/Folders.h"
#include "platform/win/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

QString FindUnwritableState(CVTConf& conf) {
  // The files the player saves in the data folder; the others there ("filtermap.xml",
  // "server.xml", "tree.xml") it only reads. Covers and lyrics are saved as new files.
  const QStringList dataFiles{QStringLiteral("Config.xml"), schema::kMusicOptFile, schema::kAllMusicFile,
                              schema::kTempMusicFile,      schema::kTreeFile,     schema::kLyricFile,
                              kLibraryMountsFile,          QFileInfo(CVTLog::FilePath(conf)).fileName()};
  const std::pair<QString, QStringList> folders[] = {
      {conf.m_strDataPath, dataFiles}, {conf.m_strAppPath + QStringLiteral("/coverimage/"), {}}, {conf.m_strLyricsPath, {}}};
  for (const auto& [folder, saved] : folders) {
    const QString blocked = os::FirstUnwritablePath(folder, saved);
    if (!blocked.isEmpty()) return blocked;
  }
  const QString info = conf.m_strAppPath + QStringLiteral("/Info.ini");
  if (QFileInfo::exists(info) && ::access(QFile::encodeName(info).constData(), W_OK) != 0) return info;
  return QString();
}

namespace {

enum class UnwritableCause { Unchangeable, ReadOnlyFileSystem, OtherOwner, NoWriteMode };

// Why a path of the user's state cannot be written: the advice differs for each (a file the
// user owns needs no chown, and root is stopped only by an attribute or a read-only mount).
UnwritableCause CauseOf(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    int flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    if (read && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) return UnwritableCause::Unchangeable;
  }
  struct statvfs fs {};
  if (::statvfs(bytes.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return UnwritableCause::ReadOnlyFileSystem;
  struct stat facts {};
  if (::stat(bytes.constData(), &facts) == 0 && ::getuid() != 0 && facts.st_uid != ::getuid()) return UnwritableCause::OtherOwner;
  return UnwritableCause::NoWriteMode;
}

QString Quoted(const QString& path) { return u'"' + path + u'"'; }

}  // namespace

void ReportUnwritableState(const QString& path, const QString& programFolder) {
  const QString sudo = ::getuid() == 0 ? QString() : QStringLiteral("sudo ");
  QString why, mend, line;
  switch (CauseOf(path)) {
    case UnwritableCause::Unchangeable:
      mend = sudo + QStringLiteral("chattr -i -a ") + Quoted(path);
      why = QStringLiteral("它被设为不可更改（文件属性 i 或 a）。请去掉该属性后再启动播放器：\n%1").arg(mend);
      line = QStringLiteral("it is immutable or append-only; clear the attribute with: ") + mend;
      break;
    case UnwritableCause::ReadOnlyFileSystem:
      why = QStringLiteral("它所在的文件系统以只读方式挂载。请以可写方式重新挂载，或把播放器放到可写的位置后再启动。");
      line = QStringLiteral("its file system is mounted read-only");
      break;
    case UnwritableCause::OtherOwner: {
      QString owner = QFileInfo(path).owner();
      if (owner.isEmpty()) owner = QString::number(QFileInfo(path).ownerId());
      const passwd* user = ::getpwuid(::getuid());
      const QString me = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
      mend = QStringLiteral("sudo chown -R %1: ").arg(me) + Quoted(programFolder);
      why = QStringLiteral("它属于用户 %1（也许播放器曾以该用户身份启动）。请把它交还给当前用户后再启动播放器：\n%2").arg(owner, mend);
      line = QStringLiteral("it belongs to %1; give it back with: %2").arg(owner, mend);
      break;
    }
    case UnwritableCause::NoWriteMode:
      mend = QStringLiteral("chmod ") + (QFileInfo(path).isDir() ? QStringLiteral("u+wx ") : QStringLiteral("u+w ")) + Quoted(path);
      why = QStringLiteral("当前用户没有写入它的权限。请给它加上写权限后再启动播放器：\n%1").arg(mend);
      line = QStringLiteral("it has no write permission for this user; add it with: ") + mend;
      break;
  }
  std::fprintf(stderr, "sonviaplayer: cannot write %s (%s)\n", QFile::encodeName(path).constData(), line.toLocal8Bit().constData());
  ::MessageBox(nullptr, QStringLiteral("无法写入播放器的数据：\n%1\n\n%2").arg(path, why), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}
