// decode: the engine's decode path against ffmpeg's, each as a whole process started afresh
// (loading, opening, decoding to the output format, exiting), interleaved.

#include "BenchKit.h"

#include <QProcess>
#include <cstdio>

namespace bench {

namespace {

constexpr int kRounds = 5;

// Seconds from the start of `program` to its end; -1 when it failed.
double ProcessSeconds(const QString& program, const QStringList& args) {
  const auto start = Clock::now();
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, args);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return -1;
  return Seconds(Clock::now() - start);
}

}  // namespace

void BenchDecode(const std::string& song, const char* decoder) {
  const QString path = QString::fromStdString(song);
  std::vector<double> engine, ffmpeg;
  for (int i = 0; i < kRounds; ++i) {
    engine.push_back(ProcessSeconds(QString::fromLocal8Bit(decoder), {path}));
    ffmpeg.push_back(ProcessSeconds(QStringLiteral("ffmpeg"), {"-nostdin", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "null", "-"}));
    if (engine.back() < 0 || ffmpeg.back() < 0) {
      std::printf("decode: a decoding process failed\n");
      return;
    }
  }
  const double e = Median(engine), f = Median(ffmpeg);
  std::printf("decode: 5 min 320 kbit/s MP3 as whole processes, median of %d interleaved: engine %.3f s, "
              "\"ffmpeg -i F -f null -\" %.3f s, ratio %.2f (target at most 1.20)\n",
              kRounds, e, f, e / f);
}

}  // namespace bench
