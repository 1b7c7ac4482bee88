// updatepack: packs a folder into the updater's folder archive (the download of a type-2
// entry of the update list, unpacked into the entry's folder).
//   updatepack FOLDER ARCHIVE

#include "platform/os/SafeWrite.h"
#include "updater/FolderArchive.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: updatepack FOLDER ARCHIVE\n");
    return 2;
  }
  QByteArray archive;
  if (!CFolderArchive::Pack(QFile::decodeName(argv[1]), archive)) {
    std::fprintf(stderr, "updatepack: cannot pack %s (unreadable, or a name longer than %lld bytes)\n", argv[1],
                 static_cast<long long>(CFolderArchive::kMaxNameBytes));
    return 1;
  }
  if (!os::WriteFileAtomically(QFile::decodeName(argv[2]), archive)) {
    std::fprintf(stderr, "updatepack: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %lld bytes\n", argv[2], static_cast<long long>(archive.size()));
  return 0;
}
