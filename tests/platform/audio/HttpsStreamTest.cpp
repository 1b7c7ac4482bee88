// Streams from "https://" addresses: over TLS by the rules of every transfer of the programs,
// behind a TLS front with certificates the test made and trusts.

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "common/TlsFront.h"
#include "platform/audio/Bass.h"
#include "platform/net/HttpTrust.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr DWORD kCoreFlags = BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE;

std::string ToneBytes() { return testaudio::ReadAll(testaudio::ToneMp3()).toStdString(); }

HSTREAM OpenUrl(const std::string& url) { return BASS_StreamCreateURL(url.c_str(), 0, kCoreFlags, nullptr, nullptr); }

std::string Secure(const char* host, int port, const char* path) {
  return std::string("https://") + host + ':' + std::to_string(port) + path;
}

// Requests go from BASS over TLS to m_front, which passes them on to the plain m_server, so the
// server's counts show what got through. The trusted CA file is set by a free function and
// outlives the fixture, so each test sets it and takes it back.
class HttpsStream : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(m_certificates.Error().isEmpty()) << qPrintable(m_certificates.Error());
    // The front needs the server's port and the certificates, so it is made here, once the
    // certificates are known to be good.
    m_front = std::make_unique<TlsFront>(m_certificates.ServerCertificate(), m_certificates.ServerKey(), m_server.Port());
    ASSERT_GT(m_front->Port(), 0);
    SetHttpTrustedCaFile(m_certificates.CaFile());
  }
  void TearDown() override {
    SetHttpTrustedCaFile(QString());
    m_front.reset();
    EngineTest::TearDown();
  }

  // Declared before m_server, which is built from it: members are initialised in order of
  // declaration.
  const std::string m_body = ToneBytes();
  LoopbackServer m_server {m_body};
  TestCertificates m_certificates;
  std::unique_ptr<TlsFront> m_front;
};

}  // namespace

TEST_F(HttpsStream, PlaysFromAServerTrustedForItsName) {
  const HSTREAM stream = OpenUrl(Secure("localhost", m_front->Port(), "/file"));
  ASSERT_NE(stream, 0u) << BASS_ErrorGetCode() << " " << BASS_ErrorGetText();
  EXPECT_EQ(BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END), m_body.size());
  ASSERT_TRUE(PlayToEnd(stream));
  const testaudio::Samples played = m_output.Finish();
  const std::size_t first = testaudio::FirstSoundFrame(played);
  EXPECT_NEAR(testaudio::LeftFrequency(played, first + 22050, 44100), testaudio::kToneHz, 2);
  // One request serves opening, playing and the end; the stream does not fetch the file twice.
  EXPECT_EQ(m_server.RequestsFor("/file"), 1);
}

TEST_F(HttpsStream, AServerNotTrustedForItsNameOrAWayBackToPlainHttpIsRefused) {
  TlsFront stranger(m_certificates.StrangerCertificate(), m_certificates.StrangerKey(), m_server.Port());
  ASSERT_GT(stranger.Port(), 0);
  const struct {
    const char* name;
    std::string url;
    int error;
    std::string text;  // what the error's text begins with; empty: the text is empty
  } cases[] = {
      {"a certificate nobody trusted", Secure("localhost", stranger.Port(), "/file"), BASS_ERROR_SSL,
       "HTTPS localhost:" + std::to_string(stranger.Port()) + ": no trusted TLS connection: SSL certificate problem"},
      {"the certificate of another host", Secure("127.0.0.1", m_front->Port(), "/file"), BASS_ERROR_SSL,
       "HTTPS 127.0.0.1:" + std::to_string(m_front->Port()) +
           ": no trusted TLS connection: SSL: no alternative certificate subject name matches target host name "
           "'127.0.0.1'"},
      {"a plain server at an https address", Secure("127.0.0.1", m_server.Port(), "/file"), BASS_ERROR_SSL,
       "HTTPS 127.0.0.1:" + std::to_string(m_server.Port()) + ": no trusted TLS connection: "},
      {"a redirect to plain HTTP", Secure("localhost", m_front->Port(), "/moved"), BASS_ERROR_FILEOPEN, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenUrl(c.url), 0u) << c.name;
    EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.name;
    const std::string text = BASS_ErrorGetText();
    // With an empty expectation the whole text is compared, since a prefix of length 0 would match
    // anything; otherwise just as many characters as c.text has.
    EXPECT_EQ(c.text.empty() ? text : text.substr(0, c.text.size()), c.text) << c.name << ": " << text;
  }
  // Nothing reached the server but the one request that was redirected.
  EXPECT_EQ(m_server.RequestsFor("/file"), 0);
  // /moved points to the plain http address of /file, so the count of 0 above also shows that the
  // redirect was not followed.
  EXPECT_EQ(m_server.RequestsFor("/moved"), 1);
  // The next call's text is its own.
  BASS_ChannelGetPosition(0, BASS_POS_BYTE);
  // Even a call that fails for another reason, here a handle of 0, replaces the text of the failed
  // create.
  EXPECT_STREQ(BASS_ErrorGetText(), "");
}
