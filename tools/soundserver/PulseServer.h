#pragma once
// A sound server of one's own: PulseAudio of the system's package (Debian `pulseaudio`) with one
// null sink, run as this user with a private runtime and state folder and reached only through
// its socket there. Players use it through PULSE_SERVER (Environment()), the player's engine on
// either of its outputs; mpd through its pulse output's "server" setting (Address()). Stopped
// when destroyed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

class PulseServer {
 public:
  // Whether the system has the server's program at all.
  static bool Installed();
  // `folder`: an empty private folder for the server's socket, runtime and state.
  explicit PulseServer(const QString& folder);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Whether it runs and answers on its socket; otherwise Failure() says why.
  bool Ready() const { return !m_address.isEmpty(); }
  QString Failure() const { return m_failure; }
  qint64 Pid() const { return m_process ? m_process->processId() : 0; }
  // "unix:PATH", for PULSE_SERVER and mpd's pulse output.
  QString Address() const { return m_address; }
  // The name of its one sink (its monitor is "<name>.monitor").
  static QString Sink() { return QStringLiteral("bench"); }
  // The engine's two outputs: a stream of its own on the server per stream, or SDL's device on
  // SDL's pulseaudio driver.
  enum class Output { Server, Sdl };
  // What a client of this server is started with: PULSE_SERVER, and SDL_AUDIODRIVER for the
  // output (empty for the server's own: the engine then uses it).
  QProcessEnvironment Environment(Output output = Output::Sdl) const;

  // The buffer the server holds for the playback stream of process `pid`, in milliseconds, as
  // `pactl` (Debian `pulseaudio-utils`) reports it ("Buffer Latency"); -1 when it has no stream
  // or pactl is not installed.
  double StreamBufferMs(qint64 pid) const;

 private:
  std::unique_ptr<QProcess> m_process;
  QString m_folder;
  QString m_address;
  QString m_failure;
};
