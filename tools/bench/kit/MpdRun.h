#pragma once
// mpd of the system's package as a reference, run as this user with a private configuration:
// updating its database from the benchmark's folders, and starting with that database.

#include <QString>
#include <QStringList>
#include <memory>

struct MpdFigures {
  bool ran = false;
  QString message;  // why it did not run, or what went wrong
  double seconds = 0;
  int songs = 0;
};

struct MpdStart {
  bool ran = false;
  double seconds = 0;   // from the start of the process to its first answer
  double cpuSeconds = 0;  // its CPU time then
  long residentBytes = 0;
};

// The mpd program on PATH, empty when it is not installed.
QString FindMpd();
// `workFolder` is an empty private folder for mpd's configuration, database and socket. The
// music folders appear in mpd's music folder (as links) once it runs, and the timed update is
// its whole work on them; the database stays in `workFolder` for StartMpd.
MpdFigures RunMpd(const QString& mpd, const QStringList& musicFolders, const QString& workFolder);
// Starts mpd on what RunMpd left in `workFolder` (an empty database when RunMpd did not run):
// the time to its first answer, and its CPU time and resident memory then.
MpdStart StartMpd(const QString& mpd, const QString& workFolder);

// Starts mpd on what RunMpd left in `workFolder` (with the music folder holding `song`, a path
// below it such as "songs0/song.mp3"), queues the song and times its first play: from the play
// command to mpd reporting the song's audio format. Milliseconds, -1 when it failed.
double MpdFirstPlayMs(const QString& mpd, const QString& workFolder, const QString& song);

// Has the mpd of `workFolder` play through the PulseAudio server at `pulseServer` ("unix:PATH")
// rather than to its null output; before anything else runs it there. False when its
// configuration cannot be written.
bool UsePulseOutput(const QString& workFolder, const QString& pulseServer);

// mpd started on what RunMpd left in `workFolder`, playing `song` (as for MpdFirstPlayMs) until
// this is destroyed.
class MpdPlaying {
 public:
  MpdPlaying(const QString& mpd, const QString& workFolder, const QString& song);
  ~MpdPlaying();
  MpdPlaying(const MpdPlaying&) = delete;
  MpdPlaying& operator=(const MpdPlaying&) = delete;

  // Whether it reported the song's audio format.
  bool Playing() const { return m_playing; }
  qint64 Pid() const;
  // Sends `command` of mpd's protocol ("pause 1", "setvol 10", "seekcur 90"); whether mpd
  // answered OK.
  bool Command(const QByteArray& command);

 private:
  struct Daemon;
  std::unique_ptr<Daemon> m_daemon;
  bool m_playing = false;
};
