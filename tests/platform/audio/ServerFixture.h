#pragma once
// The engine on a sound server of the test's own: a private PulseAudio with a null sink, which
// the engine finds through PULSE_SERVER with no SDL driver named, and what the server says of the
// stream the engine plays there.

#include "AudioFixtures.h"
#include "PulseServer.h"
#include "SinkInputProbe.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class ServerOutputTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the server says of this process's stream; none before it first played.
  std::optional<SinkInputProbe::Stream> ServerStream();
  // Waits until the server says `holds` of the stream (false after a guard against a hang).
  bool WaitForStream(const std::function<bool(const SinkInputProbe::Stream&)>& holds);
  // The server goes away (killed), and a new one answers at its address.
  void KillServer();
  testing::AssertionResult StartServerAgain();

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<PulseServer> m_server;
  std::unique_ptr<SinkInputProbe> m_probe;
  QByteArray m_savedDriver;
  QByteArray m_savedServer;
  bool m_initialized = false;
};
