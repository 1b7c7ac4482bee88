// Runs every parser's fuzz entry point under the suites' own sanitizers: each seed of its
// corpus (the reproducers of past findings among them), then mutations of the seeds. The
// libFuzzer programs of the same entry points search further where clang is available.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <random>

#include "FuzzTargets.h"
#include "common/TestEnv.h"
#include "common/WidgetTestApp.h"

namespace {

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_fuzz_replay");

using Entry = int (*)(const uint8_t*, size_t);

void Feed(Entry entry, const QByteArray& input) {
  entry(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

// Byte-level edits of the kind libFuzzer makes: a changed byte, a cut, a repeated piece, an
// extreme little-endian number. The first byte (a reader choice for some entries) stays.
QByteArray Mutate(QByteArray input, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && input.size() > 1; ++e) {
    const qsizetype at = 1 + static_cast<qsizetype>(rng() % quint32(input.size() - 1));
    switch (rng() % 4) {
      case 0: input[at] = static_cast<char>(rng()); break;
      case 1: input.remove(at, 1 + static_cast<qsizetype>(rng() % 16)); break;
      case 2: input.insert(at, input.mid(at, 1 + static_cast<qsizetype>(rng() % 32))); break;
      default: {
        static const char* const extremes[] = {"\xFF\xFF\xFF\x7F", "\x00\x00\x00\x80", "\xFF\xFF\xFF\xFF", "\x00\x00\x00\x00"};
        input.replace(at, 4, QByteArray(extremes[rng() % 4], 4));
        break;
      }
    }
  }
  return input;
}

struct Target {
  const char* corpus;
  Entry entry;
};

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndTheirMutationsKeepTheParsersPromises) {
  const QDir corpus(FixtureFolder() + QStringLiteral("fuzz/") + QString::fromLatin1(GetParam().corpus));
  const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(seeds.isEmpty()) << qPrintable(corpus.path());
  std::mt19937 rng(26);
  for (const QString& name : seeds) {
    const QByteArray seed = ReadFileBytes(corpus.filePath(name));
    SCOPED_TRACE(qPrintable(name));
    Feed(GetParam().entry, seed);
    for (int i = 0; i < 60; ++i) Feed(GetParam().entry, Mutate(seed, rng));
  }
}

INSTANTIATE_TEST_SUITE_P(Parsers, FuzzReplay,
                         testing::Values(Target{"picture", FuzzPicture}, Target{"layout", FuzzLayout},
                                         Target{"skinfile", FuzzSkinFile}, Target{"xml", FuzzXmlFiles},
                                         Target{"tags", FuzzTags}, Target{"updatelist", FuzzUpdateList},
                                         Target{"folderarchive", FuzzFolderArchive}),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.corpus); });

}  // namespace
