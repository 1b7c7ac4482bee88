#include "ToneFile.h"

#include "media/AudioFixtures.h"

#include <QTemporaryDir>

QString ToneFile() {
  static QTemporaryDir folder;
  static const QString path = folder.path() + QStringLiteral("/tone.mp3");
  static const bool made = MakeAudioFile(path, 2);
  return made ? path : QString();
}

QString LastingToneFile() {
  static QTemporaryDir folder;
  static const QString path = folder.path() + QStringLiteral("/lasting.mp3");
  static const bool made = MakeAudioFile(path, 1, {QStringLiteral("-af"), QStringLiteral("apad=whole_dur=300"),
                                                   QStringLiteral("-b:a"), QStringLiteral("32k")});
  return made ? path : QString();
}
