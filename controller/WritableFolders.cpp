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
#include <pwd.h>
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

void ReportUnwritableState(const QString& path, const QString& programFolder) {
  QString owner = QFileInfo(path).owner();
  if (owner.isEmpty()) owner = QString::number(QFileInfo(path).ownerId());
  const passwd* user = ::getpwuid(::getuid());
  const QString me = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
  const QString mend = QStringLiteral("sudo chown -R %1: \"%2\"").arg(me, programFolder);
  std::fprintf(stderr, "sonviaplayer: cannot write %s (it belongs to %s); give it back with: %s\n",
               QFile::encodeName(path).constData(), owner.toLocal8Bit().constData(), mend.toLocal8Bit().constData());
  ::MessageBox(nullptr,
               QStringLiteral("无法写入播放器的数据：\n%1\n\n它属于用户 %2（也许播放器曾以该用户身份启动）。"
                              "请把它交还给当前用户后再启动播放器：\n%3")
                   .arg(path, owner, mend),
               QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}
