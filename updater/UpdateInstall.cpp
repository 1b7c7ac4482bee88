#include "updater/UpdateEngine.h"

int CUpdateEngine::InstallAll() {
  const UpdateSite site = Site();
  const int entries = static_cast<int>(m_listFiles.size());
  int count = 0;
  int result = 0;
  // Every entry is checked, archives read whole, before the first one changes the program
  // folder: a list refused at any entry leaves it as it was.
  const bool accepted = CheckAll(site);
  for (const auto& entry : m_listFiles) {
    if (!accepted || StopRequested()) {
      result = 0;
      break;
    }
    ++count;
    const int installed = entry->Install(DownloadPath(*entry, count), site);
    if (installed == 0) {
      --count;
      result = 0;
      break;
    }
    if (installed < 0) {
      if (Ask(QStringLiteral(u"更新文件%1时出错,是否跳过该文件?").arg(entry->m_strName), PromptButtons::YesNo) ==
          PromptAnswer::Yes) {
        continue;
      }
      --count;
      result = 0;
      break;
    }
    if (count == entries) result = 1;
  }
  m_record.nInstalled = count;
  m_record.bInstallDone = static_cast<std::uint8_t>(result);
  m_record.Save(m_strFolder + QStringLiteral("/Update.log"));
  return result;
}

bool CUpdateEngine::CheckAll(const UpdateSite& site) {
  int index = 0;
  for (const auto& entry : m_listFiles) {
    if (StopRequested() || entry->Check(DownloadPath(*entry, ++index), site) != 1) return false;
  }
  return true;
}
