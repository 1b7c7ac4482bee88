#include "ToneFile.h"

#include "media/AudioFixtures.h"

#include <QTemporaryDir>

QString ToneFile() {
  static QTemporaryDir folder;
  static const QString path = folder.path() + QStringLiteral("/tone.mp3");
  static const bool made = MakeAudioFile(path, 2);
  return made ? path : QString();
}
