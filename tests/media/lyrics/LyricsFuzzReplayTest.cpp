// Runs the LRC reader's fuzz entry point under the suite's own sanitizers: every seed of the
// committed corpus, then mutations of them built from the reader's vocabulary. The libFuzzer
// build of the same entry point searches further where clang is available.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <random>

#include "common/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Feed(const QByteArray& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

QByteArray Mutate(QByteArray input, std::mt19937& rng) {
  static const QList<QByteArray> pieces = {"DeltalTime:", "[", "]", ":", ".", "\r\n", "\n", "\r",
                                           "[00:00.00]", "[99:59]", "-", "+", " ", QByteArray(1, '\0')};
  const int edits = 1 + int(rng() % 6);
  for (int e = 0; e < edits; ++e) {
    const qsizetype at = input.size() > 1 ? 1 + qsizetype(rng() % quint32(input.size() - 1)) : input.size();
    switch (rng() % 4) {
      case 0: input.insert(at, pieces[rng() % pieces.size()]); break;
      case 1: if (at < input.size()) input[at] = char(rng()); break;
      case 2: input.remove(at, qsizetype(rng() % 12)); break;
      default: input.insert(at, input.mid(1, qsizetype(rng() % 40))); break;
    }
  }
  return input;
}

TEST(LyricsFuzzReplay, SeedsAndTheirMutationsKeepTheModelsPromises) {
  const QDir corpus(FixtureFolder() + QStringLiteral("lyrics_corpus"));
  const QStringList seeds = corpus.entryList(QDir::Files);
  ASSERT_FALSE(seeds.isEmpty()) << qPrintable(corpus.path());

  std::mt19937 rng(14);
  for (const QString& name : seeds) {
    const QByteArray seed = ReadFileBytes(corpus.filePath(name));
    ASSERT_FALSE(seed.isEmpty()) << qPrintable(name);
    Feed(seed);
    QByteArray input = seed;
    for (int i = 0; i < 400; ++i) {
      input = (i % 8 == 0) ? seed : Mutate(input, rng);
      Feed(input);
    }
  }
}

}  // namespace
