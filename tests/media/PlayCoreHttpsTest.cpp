// The playback core on "https://" addresses: over TLS by the rules of the service calls, with
// the test's own authority trusted, behind TLS fronts of a loopback server.

#include "PlayCoreFixture.h"
#include "common/TlsFront.h"
#include "core/Trace.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/audio/LoopbackServer.h"
#include "platform/net/HttpTrust.h"

#include <memory>

namespace {

using StatusList = std::vector<int>;

class PlayCoreHttps : public PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    ASSERT_TRUE(m_certificates.Error().isEmpty()) << qPrintable(m_certificates.Error());
    m_trusted = std::make_unique<TlsFront>(m_certificates.ServerCertificate(), m_certificates.ServerKey(), m_server.Port());
    m_stranger =
        std::make_unique<TlsFront>(m_certificates.StrangerCertificate(), m_certificates.StrangerKey(), m_server.Port());
    ASSERT_GT(m_trusted->Port(), 0);
    ASSERT_GT(m_stranger->Port(), 0);
    SetHttpTrustedCaFile(m_certificates.CaFile());
  }
  void TearDown() override {
    SetHttpTrustedCaFile(QString());
    PlayCoreTest::TearDown();
  }

  static QString Secure(int port) { return QStringLiteral("https://localhost:%1/file").arg(port); }
  // The line a service call to the stranger writes when it refuses it.
  QString StrangerRefused() const {
    return QStringLiteral("HTTPS localhost:%1: no trusted TLS connection: SSL certificate problem").arg(m_stranger->Port());
  }
  static QString WideTrace() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

  LoopbackServer m_server {testaudio::ReadAll(testaudio::LongMp3()).toStdString()};
  TestCertificates m_certificates;
  std::unique_ptr<TlsFront> m_trusted;
  std::unique_ptr<TlsFront> m_stranger;
};

}  // namespace

TEST_F(PlayCoreHttps, AnUntrustedServerIsRefusedAndTracedAndATrustedFallbackPlays) {
  ASSERT_EQ(m_core->Play(Secure(m_stranger->Port()), {Secure(m_trusted->Port())}), 1);
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_EQ(Statuses().front(), 0);
  EXPECT_EQ(CountOf(3), 0u);
  EXPECT_NEAR(m_core->GetLength(), testaudio::kLongSeconds * 1000, 200);
  EXPECT_EQ(WideTrace().count(StrangerRefused()), 1) << WideTrace().toStdString();
  // Only the trusted server passed a request on.
  EXPECT_EQ(m_server.RequestsFor("/file"), 1);
}

TEST_F(PlayCoreHttps, AnUntrustedServerAloneReportsAFailedOpen) {
  ASSERT_EQ(m_core->Play(Secure(m_stranger->Port()), {}), 1);
  ASSERT_TRUE(WaitForStatus(3));
  WaitForWorker();
  EXPECT_EQ(Statuses(), (StatusList {0, 3}));
  EXPECT_EQ(m_core->GetState(), CVTPlayCore::kStopped);
  EXPECT_EQ(WideTrace().count(StrangerRefused()), 1) << WideTrace().toStdString();
  EXPECT_TRUE(Trace().contains(QStringLiteral("playcore stream error\t(code:%1)\n").arg(BASS_ERROR_SSL)))
      << Trace().toStdString();
  EXPECT_EQ(m_server.RequestsFor("/file"), 0);
}
