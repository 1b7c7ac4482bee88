// The committed kit is what the generator makes now: the same files, the same layout and skin
// texts, pictures of the same sizes (pixels may differ where a font renders differently).

#include "KitFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList KitFiles(const QString& folder) {
  QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  files.removeAll(QStringLiteral(".keep"));
  return files;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SkinKitCurrent, CommittedFilesAreTheGeneratorsOutput) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess generator;
  generator.start(QStringLiteral(SKINGEN_PATH), {out.path()});
  ASSERT_TRUE(generator.waitForFinished(120000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

  const QString committed = kit::SkinFolder(), fresh = out.path() + u'/';
  ASSERT_EQ(KitFiles(committed), KitFiles(fresh));
  for (const QString& name : KitFiles(fresh)) {
    if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".skin"))) {
      EXPECT_EQ(Bytes(committed + name), Bytes(fresh + name)) << name.toStdString() << ": run skingen assets/skin";
    } else {
      EXPECT_EQ(QImage(committed + name).size(), QImage(fresh + name).size()) << name.toStdString();
    }
  }
}

}  // namespace
