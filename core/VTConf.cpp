#include "core/VTConf.h"

#include "core/UIText.h"
#include "platform/os/Folders.h"

#include <QDir>

namespace {
QString WithoutTrailingSlash(const QString& folder) {
  return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}
}  // namespace

CVTConf* CVTConf::GetInstance() {
  // Never deleted: worker threads may still read it while the process ends.
  static CVTConf* const instance = new CVTConf;
  return instance;
}

CVTConf::CVTConf()
    : m_strVersion(ReadInfoVersion()),
      m_strSelectNode(g_UIText.LocalMusic.Str()),
      m_nSkin(ReadInfoSkin()),
      m_strUpdateUrl(ReadInfoUdpUrl()) {}

CVTConf::~CVTConf() {
  if (m_pfnCloseDatabases) m_pfnCloseDatabases(this);
}

void CVTConf::InitFolders(const QString& programFolder) {
  m_strAppPath = WithoutTrailingSlash(programFolder);
  m_strDataPath = m_strAppPath + QStringLiteral("/data/");
  m_strSkinPath = m_strAppPath + QStringLiteral("/skin/");
  m_strLyricsPath = m_strAppPath + QStringLiteral("/lyrics/");
  m_strUserPath = os::UserDataFolder();
  QDir().mkpath(m_strUserPath);
  QDir().mkpath(m_strAppPath + QStringLiteral("/coverimage/"));
}

CVTConf::SignedInUser CVTConf::GetSignedInUser() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return {m_strVuid, m_strUserId, m_strNickName};
}

QString GetModuleFolder() { return WithoutTrailingSlash(os::ProgramFolder()); }
