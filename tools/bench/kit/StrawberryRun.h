#pragma once
// Strawberry of the system's package (Debian `strawberry`, its pulse output from
// `gstreamer1.0-pulseaudio`) as a reference player: started on the benchmark's display with a
// private home and a session bus of its own, playing one song, and told what to do as a desktop's
// media controls tell it, through MPRIS on that bus.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

class StrawberryPlaying {
 public:
  // The strawberry program on PATH, empty when it is not installed.
  static QString Find();
  // Starts `program` in the empty private folder `folder` on X display `display` with `sound`
  // (the sound server's environment) added, playing `song`.
  StrawberryPlaying(const QString& program, const QString& folder, const QString& display,
                    const QProcessEnvironment& sound, const QString& song);
  // Ends it, and its bus.
  ~StrawberryPlaying();
  StrawberryPlaying(const StrawberryPlaying&) = delete;
  StrawberryPlaying& operator=(const StrawberryPlaying&) = delete;

  // Whether it plays the song (MPRIS says so); otherwise Failure() says why not.
  bool Playing() const { return m_failure.isEmpty(); }
  QString Failure() const { return m_failure; }
  qint64 Pid() const { return m_process.processId(); }
  // Its window hidden from the screen (xdotool); whether it went.
  bool Hide();

  // The media controls; each returns once Strawberry has answered, whether it took the command.
  bool Pause(bool paused);
  bool SetVolume(double linear);
  bool SeekTo(double seconds);

 private:
  bool Call(const QString& method, const QList<QVariant>& arguments = {});
  QString m_display;
  QProcess m_bus;
  QProcess m_process;
  std::unique_ptr<QDBusConnection> m_connection;
  QString m_failure;
};
