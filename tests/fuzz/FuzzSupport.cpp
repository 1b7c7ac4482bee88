/*
 * Gives the fuzz entry points a headless application, a temporary folder for their inputs and a
 * check that ends the process when a promise is broken.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they have to live as long as it does.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: what Qt caches for it then stays reachable.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

QString Folder() {
  static QTemporaryDir folder;
  return folder.path() + u'/';
}

QString WriteInput(const QString& name, const uint8_t* data, size_t size) {
  return WriteInput(name, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

QString WriteInput(const QString& name, const QByteArray& bytes) {
  const QString path = Folder() + name;
  QFile file(path);
  // A short write counts as a failure too. The folders within `name` must already exist, as QFile
  // makes none.
  Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the input can be written to the fuzz folder");
  return path;
}

void Require(bool ok, const char* promise) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  // Aborting, rather than returning an error, makes the broken promise a crash that a fuzzer
  // records with its input.
  std::abort();
}

}  // namespace fuzz
