#include "ServerFixture.h"

#include "EngineFixture.h"
#include "platform/audio/Bass.h"

#include <QCoreApplication>
#include <csignal>

void ServerOutputTest::SetUp() {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed (Debian: pulseaudio)";
  ASSERT_TRUE(m_folder.isValid());
  m_server = std::make_unique<PulseServer>(m_folder.path());
  ASSERT_TRUE(m_server->Ready()) << m_server->Failure().toStdString();
  m_probe = std::make_unique<SinkInputProbe>(m_server->Address());
  ASSERT_TRUE(m_probe->Ready());
  m_savedDriver = qgetenv("SDL_AUDIODRIVER");
  m_savedServer = qgetenv("PULSE_SERVER");
  qunsetenv("SDL_AUDIODRIVER");
  qputenv("PULSE_SERVER", m_server->Address().toUtf8());
  m_initialized = BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr) != FALSE;
  ASSERT_TRUE(m_initialized) << BASS_ErrorGetCode();
}

void ServerOutputTest::TearDown() {
  if (m_initialized) BASS_Free();
  if (!m_server) return;
  qputenv("SDL_AUDIODRIVER", m_savedDriver);
  if (m_savedServer.isEmpty()) qunsetenv("PULSE_SERVER");
  else qputenv("PULSE_SERVER", m_savedServer);
}

std::optional<SinkInputProbe::Stream> ServerOutputTest::ServerStream() {
  return m_probe->StreamOf(QCoreApplication::applicationPid());
}

bool ServerOutputTest::WaitForStream(const std::function<bool(const SinkInputProbe::Stream&)>& holds) {
  return WaitUntil([&] {
    const std::optional<SinkInputProbe::Stream> stream = ServerStream();
    return stream && holds(*stream);
  });
}

void ServerOutputTest::KillServer() {
  m_probe.reset();
  if (m_server && m_server->Pid() > 0) ::kill(static_cast<pid_t>(m_server->Pid()), SIGKILL);
  m_server.reset();
}

testing::AssertionResult ServerOutputTest::StartServerAgain() {
  m_server = std::make_unique<PulseServer>(m_folder.path());
  if (!m_server->Ready()) return testing::AssertionFailure() << m_server->Failure().toStdString();
  m_probe = std::make_unique<SinkInputProbe>(m_server->Address());
  if (!m_probe->Ready()) return testing::AssertionFailure() << "no probe on the new server";
  return testing::AssertionSuccess();
}
