#include "platform/os/SafeWrite.h"

#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace os {

bool CommitWhole(QSaveFile& file) {
  // The writes only fill QSaveFile's buffer; a full disk shows first when the buffer goes out,
  // and commit() would rename the cut file over the old one all the same.
  bool whole = file.isOpen() && file.error() == QFileDevice::NoError && file.flush();
  // Some file systems report a lack of space only once the data is synced. A file that
  // cannot be synced at all (EINVAL) has nothing more to report.
  whole = whole && (::fsync(file.handle()) == 0 || errno == EINVAL);
  if (!whole) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // A folder we may not create files in, holding a file we may write, is written in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return CommitWhole(file);
}

}  // namespace os
