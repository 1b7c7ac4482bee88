// Prints, for each reproducer of the tag and XML readers, the time it takes through the
// program's reader and through the library alone (what the program did before its bounds).
// Usage: bench_hostile [REPEATS]; the reproducers are the committed ones of tests/fixtures/fuzz.

#include "core/XmlLimits.h"
#include "media/AudioTag.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <taglib/fileref.h>

namespace {

const QString kFixtures = QStringLiteral(SONVIA_SOURCE_DIR "/tests/fixtures/fuzz/");

double MillisecondsPer(int repeats, const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < repeats; ++i) run();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6 / repeats;
}

// The corpus file without its first byte (the entry point's choice of reader).
QByteArray Reproducer(const QString& name) {
  QFile file(kFixtures + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().mid(1) : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  QTemporaryDir dir;
  std::printf("reproducer                              bytes   with bounds ms   library alone ms\n");
  for (const QString& name : {QStringLiteral("tags/repro_asf_65535_descriptors.wma"), QStringLiteral("tags/repro_asf_65535_records.wma")}) {
    const QByteArray bytes = Reproducer(name);
    const QString path = dir.filePath(QStringLiteral("song.wma"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
    out.close();
    const double bounded = MillisecondsPer(repeats, [&] {
      CAudioTag tag;
      tag.Open(path);
      tag.GetTitle();
    });
    const double alone = MillisecondsPer(repeats, [&] {
      TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
      if (file.tag()) file.tag()->title();
    });
    std::printf("%-38s %6lld %16.2f %18.2f\n", qPrintable(name), static_cast<long long>(bytes.size()), bounded, alone);
  }
  // The service reply nested 33,000 deep; TinyXML alone is measured at 3,000 levels of it, the
  // depth that still fits the stack.
  const QByteArray reply = Reproducer(QStringLiteral("xml/repro_deep_reply.xml"));
  const double bounded = MillisecondsPer(repeats, [&] {
    TiXmlDocument document;
    ParseXmlDocument(document, reply, TIXML_ENCODING_UNKNOWN, QStringLiteral("bench"));
  });
  const QByteArray shallower = reply.left(reply.indexOf('<', 1) + 3 * 3000);
  const double alone = MillisecondsPer(repeats, [&] {
    TiXmlDocument document;
    document.Parse(shallower.constData(), nullptr, TIXML_ENCODING_UNKNOWN);
  });
  std::printf("%-38s %6lld %16.2f %18.2f (3,000 levels)\n", "xml/repro_deep_reply.xml", static_cast<long long>(reply.size()),
              bounded, alone);
  return 0;
}
