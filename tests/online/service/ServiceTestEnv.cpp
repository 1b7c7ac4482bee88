/*
 * Connects the process-wide configuration and service host to one test's own server, home folder
 * and recorders, and takes them apart again afterwards. SetUp starts the server first, because the
 * addresses it stores need the port. TearDown joins the threads before it detaches the recorders.
 * The recorders lock each access, since service threads may report while the test reads.
 */
#include "ServiceTestEnv.h"

#include "core/UIText.h"
#include "core/VTLog.h"
#include "online/http/HttpLimits.h"
#include "online/service/ServiceThreads.h"
#include "platform/os/Folders.h"

void RecordingReport::PostServiceError(int failure, int kind) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_reports.emplace_back(failure, kind);
}

std::vector<std::pair<int, int>> RecordingReport::Taken() {
  std::lock_guard<std::mutex> hold(m_lock);
  // Empties the record while returning it, so each call gives only what came in since the one
  // before.
  return std::exchange(m_reports, {});
}

void RecordingTimers::KillTimer(unsigned id) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_calls.push_back({false, id, 0});
}

void RecordingTimers::SetTimer(unsigned id, unsigned elapseMs) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_calls.push_back({true, id, elapseMs});
}

std::vector<RecordingTimers::Call> RecordingTimers::Taken() {
  std::lock_guard<std::mutex> hold(m_lock);
  return std::exchange(m_calls, {});
}

void ServiceTest::SetUp() {
  SelectUIText(936);
  os::SetProgramFolderOverride(m_home.Path());
  ASSERT_GT(m_server.Start(), 0);
  CVTConf& conf = ClearedConf();
  conf.m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("http://%s");
  conf.m_mapUrls[QStringLiteral("logserverurl")] = QStringLiteral("http://%s") + QLatin1String(standin::kLogPath);
  conf.m_arrDefaultUrls[5] = QStringList {QStringLiteral("127.0.0.1:%1").arg(m_server.Port())};
  conf.m_strDataPath = m_home.Path();
  CVTServiceHost::SetRunIds(RunIds());
  CVTServiceHost::SetReport(&m_report);
  CVTServiceHost::SetTimers(&m_timers);
}

void ServiceTest::TearDown() {
  // The exit's order: requests end at once, then the threads are waited for.
  CVTServiceHost::SetExiting(true);
  CVTServiceThreads::JoinAll();
  // The log is a single instance that outlives the test, so lines still queued are dropped here.
  CVTLog::GetInstance()->TakeFront(CVTLog::GetInstance()->QueuedCount());
  // The recorders are members of this fixture, so they are detached before it is destroyed, and
  // only after JoinAll, when no service thread is left to call them.
  CVTServiceHost::SetTimers(nullptr);
  CVTServiceHost::SetReport(nullptr);
  CVTServiceHost::SetExiting(false);
  SetHttpLimits(HttpLimits());
  CVTConf& conf = ClearedConf();
  conf.m_mapUrls.clear();
  conf.m_arrDefaultUrls[5].clear();
  conf.m_strDataPath.clear();
  os::SetProgramFolderOverride(QString());
}

void ServiceTest::PointAtClosedPort() {
  // Read before Stop, so that the address names the port that has just lost its listener.
  const int port = m_server.Port();
  m_server.Stop();
  CVTConf::GetInstance()->m_arrDefaultUrls[5] = QStringList {QStringLiteral("127.0.0.1:%1").arg(port)};
}

// Works on the one shared instance, so it runs both before and after a test; otherwise a session
// or user id would carry over into the next test's headers.
CVTConf& ServiceTest::ClearedConf() {
  CVTConf& conf = *CVTConf::GetInstance();
  for (QString* field : {&conf.m_strClientId, &conf.m_strEmail, &conf.m_strMac, &conf.m_strTpid, &conf.m_strUserId,
                         &conf.m_strNickName, &conf.m_strRegMail, &conf.m_strMacUserId, &conf.m_strHostId,
                         &conf.m_strVuid}) {
    field->clear();
  }
  return conf;
}
