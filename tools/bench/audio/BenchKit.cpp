/*
 * Turns clock durations into numbers, picks medians and has ffmpeg generate the song the
 * benchmarks play.
 */
#include "BenchKit.h"

#include <QProcess>
#include <algorithm>

namespace bench {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  // No values give -1; an even count gives the upper middle one, so 1, 2, 3, 4 yields 3.
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool RunFfmpeg(const QStringList& args) {
  // Without -nostdin ffmpeg could read the terminal's input; a failed start also counts as false.
  return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-hide_banner", "-loglevel", "error"} + args) == 0;
}

std::string MakeSong(const QTemporaryDir& folder) {
  const QString path = folder.filePath(QStringLiteral("song.mp3"));
  // The right channel's tones lie 1 Hz above the left's, so the channels differ.
  const QString source = QStringLiteral(
      "anoisesrc=d=300:c=pink:a=0.2:r=44100,aformat=channel_layouts=stereo[n];"
      "aevalsrc=0.2*sin(2*PI*220*t)+0.15*sin(2*PI*277*t)+0.1*sin(2*PI*330*t)|"
      "0.2*sin(2*PI*221*t)+0.15*sin(2*PI*278*t)+0.1*sin(2*PI*331*t):s=44100:d=300[c];"
      "[n][c]amix=inputs=2");
  if (!RunFfmpeg({"-y", "-filter_complex", source, "-c:a", "libmp3lame", "-b:a", "320k", path})) return {};
  return path.toStdString();
}

}  // namespace bench
