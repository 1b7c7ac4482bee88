#include "ServiceTestEnv.h"

#include "core/UIText.h"
#include "online/http/HttpLimits.h"
#include "platform/os/Folders.h"

void RecordingReport::PostServiceError(int failure, int kind) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_reports.emplace_back(failure, kind);
}

std::vector<std::pair<int, int>> RecordingReport::Taken() {
  std::lock_guard<std::mutex> hold(m_lock);
  return std::exchange(m_reports, {});
}

void ServiceTest::SetUp() {
  SelectUIText(936);
  os::SetProgramFolderOverride(m_home.Path());
  ASSERT_GT(m_server.Start(), 0);
  CVTConf& conf = ClearedConf();
  conf.m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("http://%s");
  conf.m_arrDefaultUrls[5] = QStringList {QStringLiteral("127.0.0.1:%1").arg(m_server.Port())};
  CVTServiceHost::SetRunIds(RunIds());
  CVTServiceHost::SetReport(&m_report);
}

void ServiceTest::TearDown() {
  CVTServiceHost::SetReport(nullptr);
  CVTServiceHost::SetExiting(false);
  SetHttpLimits(HttpLimits());
  CVTConf& conf = ClearedConf();
  conf.m_mapUrls.clear();
  conf.m_arrDefaultUrls[5].clear();
  os::SetProgramFolderOverride(QString());
}

CVTConf& ServiceTest::ClearedConf() {
  CVTConf& conf = *CVTConf::GetInstance();
  for (QString* field : {&conf.m_strClientId, &conf.m_strEmail, &conf.m_strMac, &conf.m_strTpid, &conf.m_strUserId,
                         &conf.m_strNickName, &conf.m_strRegMail, &conf.m_strMacUserId, &conf.m_strHostId,
                         &conf.m_strVuid}) {
    field->clear();
  }
  return conf;
}
