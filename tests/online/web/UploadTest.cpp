#include "WebTestEnv.h"
#include "online/service/ServiceTestEnv.h"

#include "common/TlsFront.h"
#include "core/Trace.h"

#include "core/VTMessages.h"
#include "online/web/CVTUploadManager.h"
#include "online/web/UrlEncodeValue.h"
#include "platform/net/HttpTrust.h"
#include "platform/win/AfxWin.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// One WM_VT_UPLOAD_STATE as the owner saw it while it was handled.
struct Report {
  QString gid;
  LPARAM running;
  int value;
};

class CUploadOwner : public CWnd {
 public:
  CUploadOwner() { CreateEx(0, QString(), QString(), WS_POPUP, 0, 0, 10, 10, nullptr, 0); }
  ~CUploadOwner() override { DestroyWindow(); }

  std::vector<Report> reports;
  // Runs inside the handler, while the upload thread waits.
  std::function<void(const Report&)> onReport;

  std::vector<int> ProgressOf(const QString& gid) const {
    std::vector<int> values;
    for (const Report& r : reports)
      if (r.gid == gid && r.running == 1) values.push_back(r.value);
    return values;
  }
  // The result code of the upload, or -100 while it has not ended.
  int ResultOf(const QString& gid) const {
    for (const Report& r : reports)
      if (r.gid == gid && r.running == 0) return r.value;
    return -100;
  }

 protected:
  afx_msg LRESULT OnUploadState(WPARAM wParam, LPARAM lParam) {
    const auto* task = reinterpret_cast<UploadTask*>(wParam);
    reports.push_back({task->strGid, lParam, task->nProgress});
    if (onReport) onReport(reports.back());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUploadOwner, CWnd)
  ON_MESSAGE(WM_VT_UPLOAD_STATE, &CUploadOwner::OnUploadState)
END_MESSAGE_MAP()

// Holds the requests of one path at the server until it is opened.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_open = true;
    m_changed.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_changed.wait_for(hold, std::chrono::seconds(20), [this] { return m_open; })) m_timedOut = true;
  }
  // A request waited for the gate until it gave up.
  bool TimedOut() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_timedOut;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_timedOut = false;
};

class UploadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    m_queue = std::make_unique<CVTUploadManager>();
    m_queue->SetOwner(&m_owner);
    m_queue->SetSessionId(QStringLiteral("V1"));
  }
  void TearDown() override {
    m_queue.reset();
    ServiceTest::TearDown();
  }

  QString MakeFile(const QString& name, qsizetype bytes) {
    QByteArray content(bytes, '\0');
    for (qsizetype i = 0; i < bytes; ++i) content[i] = static_cast<char>(i * 7 + 3);
    const QString path = m_home.Path() + name;
    EXPECT_TRUE(WriteFileBytes(path, content));
    return path;
  }
  QString UploadUrl(const QString& gid) const {
    return QString::fromStdString(m_server.BaseUrl()) + QLatin1String(standin::kUploadPath) +
           QStringLiteral("?uploadkey=") + gid;
  }
  UploadTask* Task(const QString& gid, const QString& path) {
    auto* task = new UploadTask;
    task->strGid = gid;
    task->strLocalPath = path;
    task->strUploadUrl = UploadUrl(gid);
    return task;
  }
  // Enqueues and waits for the result code.
  int Upload(const QString& gid, const QString& path) {
    m_queue->Enqueue(Task(gid, path));
    EXPECT_TRUE(webtest::PumpUntil([&] { return m_owner.ResultOf(gid) != -100; }, 20000)) << gid.toStdString();
    return m_owner.ResultOf(gid);
  }
  std::vector<standin::RecordedRequest> RequestsTo(const char* path) const {
    std::vector<standin::RecordedRequest> found;
    for (const auto& request : m_server.Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }
  void AnswerOn(const char* path, std::string body, int status = 200) {
    m_server.AddEndpoint(path, [body, status](const standin::RecordedRequest&) { return standin::Reply::Text(body, status); });
  }
  void GateOn(const char* path, Gate& gate, std::string body) {
    m_server.AddEndpoint(path, [&gate, body](const standin::RecordedRequest&) {
      gate.Pass();
      return standin::Reply::Text(body);
    });
  }

  CUploadOwner m_owner;
  std::unique_ptr<CVTUploadManager> m_queue;
};

}  // namespace

TEST_F(UploadTest, UploadsTheWholeFileAndReportsEveryPercentage) {
  const QString path = MakeFile(QStringLiteral("song.mp3"), 300 * 1024 + 17);
  ASSERT_EQ(Upload(QStringLiteral("g1"), path), kUploadDone);

  const auto capacity = RequestsTo(standin::kCapacityPath);
  ASSERT_EQ(capacity.size(), 1u);
  EXPECT_EQ(capacity[0].verb, "POST");
  EXPECT_EQ(capacity[0].target, "/up/getTempCapacity.do?orgin=2&vuid=V1");
  EXPECT_TRUE(capacity[0].body.empty());
  const auto uploads = RequestsTo(standin::kUploadPath);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].target, "/up/upload.do?uploadkey=g1");
  EXPECT_EQ(QByteArray::fromStdString(uploads[0].body), ReadFileBytes(path));
  EXPECT_EQ(uploads[0].Header("Content-Length"), std::to_string(300 * 1024 + 17));
  EXPECT_EQ(uploads[0].Header("User-Agent"), "HttpSendRequestEx");
  EXPECT_FALSE(uploads[0].HasHeader("Content-Type"));

  std::vector<int> expected;
  for (int percent = 1; percent <= 100; ++percent) expected.push_back(percent);
  EXPECT_EQ(m_owner.ProgressOf(QStringLiteral("g1")), expected);
  EXPECT_EQ(m_owner.reports.back().running, 0);
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("g1")), -1);
}

TEST_F(UploadTest, ResultCodes) {
  struct Case {
    const char* name;
    qsizetype fileBytes;  // -1: no file
    const char* capacityAnswer;  // nullptr: the stand-in's own
    int capacityStatus;
    const char* uploadAnswer;
    int uploadStatus;
    int code;
    bool uploadSent;
  };
  const Case cases[] = {
      {"uploaded", 2000, nullptr, 200, "0", 200, kUploadDone, true},
      {"the service's own number", 2000, nullptr, 200, "3", 200, 3, true},
      {"text that reads as 0", 2000, nullptr, 200, "ok", 200, kUploadDone, true},
      {"empty file", 0, nullptr, 200, "0", 200, kUploadNoFile, false},
      {"missing file", -1, nullptr, 200, "0", 200, kUploadNoFile, false},
      {"larger than the free space", 2000, "1999", 200, "0", 200, kUploadNoSpace, false},
      {"empty capacity answer: no space", 1, "", 200, "0", 200, kUploadNoSpace, false},
      {"long capacity answer ignored", 2000, "1000000000000000", 200, "0", 200, kUploadDone, true},
      {"failed capacity query keeps the default", 2000, "1", 500, "0", 200, kUploadDone, true},
      {"error status of the upload", 2000, nullptr, 200, "0", 500, kUploadNoAnswer, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.ClearRequests();
    if (c.capacityAnswer) AnswerOn(standin::kCapacityPath, c.capacityAnswer, c.capacityStatus);
    else AnswerOn(standin::kCapacityPath, "209715200", c.capacityStatus);
    AnswerOn(standin::kUploadPath, c.uploadAnswer, c.uploadStatus);
    const QString gid = QStringLiteral("case%1").arg(++number);
    const QString path = c.fileBytes < 0 ? m_home.Path() + QStringLiteral("none.mp3")
                                         : MakeFile(QStringLiteral("f.mp3"), c.fileBytes);
    EXPECT_EQ(Upload(gid, path), c.code);
    EXPECT_EQ(RequestsTo(standin::kUploadPath).size(), c.uploadSent ? 1u : 0u);
  }
}

TEST_F(UploadTest, AddressAndConnectionFailures) {
  const QString path = MakeFile(QStringLiteral("a.mp3"), 100);
  auto* task = Task(QStringLiteral("bad"), path);
  task->strUploadUrl = QStringLiteral("ftp://127.0.0.1/up");
  m_queue->Enqueue(task);
  ASSERT_TRUE(webtest::PumpUntil([&] { return m_owner.ResultOf(QStringLiteral("bad")) != -100; }));
  EXPECT_EQ(m_owner.ResultOf(QStringLiteral("bad")), kUploadBadAddress);

  PointAtClosedPort();
  auto* closed = Task(QStringLiteral("closed"), path);
  closed->strUploadUrl = MethodUrl();
  m_queue->Enqueue(closed);
  ASSERT_TRUE(webtest::PumpUntil([&] { return m_owner.ResultOf(QStringLiteral("closed")) != -100; }));
  EXPECT_EQ(m_owner.ResultOf(QStringLiteral("closed")), kUploadNoConnection);
}

TEST_F(UploadTest, CancelDuringTheTransferEndsBeforeTheNextPiece) {
  const QString path = MakeFile(QStringLiteral("big.mp3"), 200 * 1024);
  m_owner.onReport = [this](const Report& report) {
    if (report.running == 1 && report.value == 10) m_queue->Cancel(report.gid);
  };
  EXPECT_EQ(Upload(QStringLiteral("c"), path), kUploadCancelled);
  // Nothing was reported after the stop, and the server never got the whole body.
  const std::vector<int> progress = m_owner.ProgressOf(QStringLiteral("c"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 10);
  for (const auto& request : RequestsTo(standin::kUploadPath)) EXPECT_LT(request.body.size(), 200u * 1024);
}

TEST_F(UploadTest, TwoRunAndTheSmallestWaitingGidStartsNext) {
  Gate gate;
  GateOn(standin::kUploadPath, gate, "0");
  const QString path = MakeFile(QStringLiteral("q.mp3"), 3000);
  for (const char* gid : {"a", "b", "d", "c"}) m_queue->Enqueue(Task(QString::fromLatin1(gid), path));
  ASSERT_TRUE(webtest::PumpUntil([&] { return RequestsTo(standin::kUploadPath).size() == 2; }));
  webtest::PumpFor(200);
  EXPECT_EQ(RequestsTo(standin::kUploadPath).size(), 2u);
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("c")), 0);
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("d")), 0);
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("a")), 100);
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("x")), -1);

  // A waiting upload that is cancelled is dropped without a report.
  m_queue->Cancel(QStringLiteral("d"));
  EXPECT_EQ(m_queue->GetProgress(QStringLiteral("d")), -1);
  gate.Open();
  ASSERT_TRUE(webtest::PumpUntil([&] { return m_owner.ResultOf(QStringLiteral("c")) != -100; }));
  const auto uploads = RequestsTo(standin::kUploadPath);
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[2].target, "/up/upload.do?uploadkey=c");
  EXPECT_EQ(m_owner.ResultOf(QStringLiteral("d")), -100);
  EXPECT_TRUE(m_owner.ProgressOf(QStringLiteral("d")).empty());
}

TEST_F(UploadTest, EnqueueingARunningSongWithdrawsItsCancel) {
  const QString path = MakeFile(QStringLiteral("w.mp3"), 50 * 1024);
  const QString gid = QStringLiteral("w");
  m_owner.onReport = [&](const Report& report) {
    if (report.running != 1 || report.value != 5) return;
    m_queue->Cancel(gid);
    EXPECT_EQ(m_queue->GetProgress(gid), -1);
    m_queue->Enqueue(Task(gid, path));
    EXPECT_EQ(m_queue->GetProgress(gid), 5);
  };
  EXPECT_EQ(Upload(gid, path), kUploadDone);
  EXPECT_EQ(RequestsTo(standin::kUploadPath).size(), 1u);
}

TEST_F(UploadTest, DestroyingTheQueueStopsItsUploads) {
  const QString path = MakeFile(QStringLiteral("s.mp3"), 3000);
  // Uploads held in the free-space query, and uploads waiting for the service's answer.
  for (const char* held : {standin::kCapacityPath, standin::kUploadPath}) {
    SCOPED_TRACE(held);
    m_server.ClearRequests();
    AnswerOn(standin::kCapacityPath, "209715200");
    AnswerOn(standin::kUploadPath, "0");
    Gate gate;
    GateOn(held, gate, held == standin::kCapacityPath ? "209715200" : "0");
    m_queue = std::make_unique<CVTUploadManager>();
    m_queue->SetOwner(&m_owner);
    for (const char* gid : {"a", "b", "c"}) m_queue->Enqueue(Task(QString::fromLatin1(gid), path));
    ASSERT_TRUE(webtest::PumpUntil([&] { return RequestsTo(held).size() == 2; }));
    const size_t before = m_owner.reports.size();
    m_queue.reset();
    // The queue was gone before the service answered: it did not wait for the answer.
    EXPECT_FALSE(gate.TimedOut());
    EXPECT_EQ(m_owner.reports.size(), before);
    gate.Open();
    webtest::PumpFor(100);
    EXPECT_EQ(RequestsTo(standin::kUploadPath).size(), held == standin::kUploadPath ? 2u : 0u);
    EXPECT_EQ(m_owner.reports.size(), before);
  }
}

TEST_F(UploadTest, AnHttpsServiceIsUploadedToOverTrustedTlsOnly) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Error().isEmpty()) << qPrintable(certificates.Error());
  TlsFront trusted(certificates.ServerCertificate(), certificates.ServerKey(), m_server.Port());
  TlsFront stranger(certificates.StrangerCertificate(), certificates.StrangerKey(), m_server.Port());
  ASSERT_GT(trusted.Port(), 0);
  ASSERT_GT(stranger.Port(), 0);
  struct TrustedCa {
    explicit TrustedCa(const QString& file) { SetHttpTrustedCaFile(file); }
    ~TrustedCa() { SetHttpTrustedCaFile(QString()); }
  } trust(certificates.CaFile());
  AnswerOn(standin::kCapacityPath, "209715200");
  AnswerOn(standin::kUploadPath, "0");
  const QString path = MakeFile(QStringLiteral("tls.mp3"), 5000);
  const auto upload = [&](const QString& gid, int port) {
    UploadTask* task = Task(gid, path);
    task->strUploadUrl =
        QStringLiteral("https://localhost:%1").arg(port) + QLatin1String(standin::kUploadPath) + QStringLiteral("?uploadkey=") + gid;
    m_queue->Enqueue(task);
    EXPECT_TRUE(webtest::PumpUntil([&] { return m_owner.ResultOf(gid) != -100; }, 20000)) << gid.toStdString();
    return m_owner.ResultOf(gid);
  };

  EXPECT_EQ(upload(QStringLiteral("t1"), trusted.Port()), kUploadDone);
  const auto capacity = RequestsTo(standin::kCapacityPath);
  ASSERT_EQ(capacity.size(), 1u);
  EXPECT_EQ(capacity[0].target, "/up/getTempCapacity.do?orgin=2&vuid=V1");
  const auto uploads = RequestsTo(standin::kUploadPath);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].target, "/up/upload.do?uploadkey=t1");
  EXPECT_EQ(QByteArray::fromStdString(uploads[0].body), ReadFileBytes(path));

  // Neither the session nor the song goes to a server that is not trusted for its name.
  m_server.ClearRequests();
  EXPECT_EQ(upload(QStringLiteral("t2"), stranger.Port()), kUploadNoConnection);
  EXPECT_TRUE(m_server.Requests().empty());
  const QString refused =
      QStringLiteral("HTTPS localhost:%1: no trusted TLS connection: SSL certificate problem").arg(stranger.Port());
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(refused), 2);  // the free space, the upload

  // Once the service itself is reached over TLS, nothing of an upload goes to a plain address.
  CVTConf::GetInstance()->m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("https://%s");
  m_server.ClearRequests();
  EXPECT_EQ(Upload(QStringLiteral("t3"), path), kUploadNoConnection);
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(TraceFilePathW()))
                .count(QStringLiteral("upload to %1%2 refused: the service is reached over TLS only")
                           .arg(QString::fromStdString(m_server.BaseUrl()), QLatin1String(standin::kUploadPath))),
            1);
}

TEST(UrlEncodeValueTest, EncodesTheAnsiBytes) {
  EXPECT_EQ(UrlEncodeValue(QStringLiteral("ab9Z")), QStringLiteral("ab9Z"));
  EXPECT_EQ(UrlEncodeValue(QStringLiteral("a b&c")), QStringLiteral("a%20b%26c"));
  EXPECT_EQ(UrlEncodeValue(QStringLiteral("晴天")), QStringLiteral("%C7%E7%CC%EC"));
  EXPECT_EQ(UrlEncodeValue(QString()), QString());
}
