#include "media/PlaySource.h"

PlaySource PlaySourceOf(const QString& source) {
  if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"))) {
    return PlaySource::Http;
  }
  if (source.startsWith(QLatin1String("mms://"))) return PlaySource::Mms;
  return PlaySource::LocalFile;
}
