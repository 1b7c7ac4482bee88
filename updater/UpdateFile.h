#pragma once
// One entry of the update list and its installation into the program folder. Entries belong
// to the engine; the worker thread downloads and installs them.

#include <QByteArray>
#include <QString>

class CFolderArchive;
class IUpdatePrompt;

// Where and how entries are installed.
struct UpdateSite {
  QString programFolder;  // the updater's folder, without a trailing '/'
  IUpdatePrompt* prompt = nullptr;
  QByteArray publisherKey;  // ReadPublisherKey
  QString listVersion;      // the version the update list names
};

class CUpdateFile {
 public:
  enum Type { kCopyAndRegister = 1, kFolderArchive = 2, kDelete = 3 };  // any other type: copy

  QString m_strName;    // file name, also the base of the download's name
  QString m_strUrl;     // where it is downloaded from
  QString m_strFolder;  // subfolder of the program folder; empty: the program folder itself
  int m_nSize = 0;      // as the signed list states it: the progress bars' size, the download's bound
  int m_nType = 0;
  QByteArray m_signature;  // the publisher's signature of the download, fetched beside it

  // The name is one plain file name and the folder stays inside the program folder.
  bool HasContainedPaths() const;
  // Whether `signature` is the publisher's for `file` as this entry (its folder and name) of
  // the update list of `listVersion`.
  bool SignatureCovers(const QString& file, const QByteArray& signature, const QString& listVersion,
                       const QByteArray& publicKey) const;

  // The paths are contained and, for everything downloaded, the publisher's signature covers
  // the download as this entry of the list.
  bool IsAccepted(const QString& downloadPath, const UpdateSite& site) const;
  // Whether the download may be installed, with everything read that Install would refuse it
  // for: the paths, the publisher's signature and, for an archive, the whole archive to its
  // last record; and whether its place can take it (no file where a folder goes, no folder
  // where a file goes). 1 it may; 0 it is refused (a refused archive and a blocked place say so
  // in a box; an archive that cannot be read may be tried again until the user cancels).
  // Nothing is written.
  int Check(const QString& downloadPath, const UpdateSite& site) const;
  // Installs the download by type, after the path check and (for everything downloaded) the
  // signature check. 1 done; 0 stop the installation (a refused path, signature or archive, a
  // target that stays locked, a folder that cannot be made, a server that does not register);
  // -1 the download could not be moved into place (the user may skip the entry). A file
  // replaces the old one in one rename, already runnable when it is a program; on another file
  // system than the download it is copied beside the old one first.
  int Install(const QString& downloadPath, const UpdateSite& site);
  // Unpacks a folder archive into the target folder; 1 done (the download is deleted), 0 not
  // written (a retry may help), -1 the archive is refused: then nothing was made, not even the
  // folder (CFolderArchive).
  int UnpackArchive(const QString& downloadPath, const UpdateSite& site);
  // What in the program folder keeps the entry from its place (FolderBlocker, a folder where
  // its file goes, CFolderArchive::Blocker for `archive`, which is loaded); empty when nothing.
  QString PlaceBlocker(const UpdateSite& site, const CFolderArchive* archive) const;
  // The program folder, the subfolder and the name.
  QString GetTargetPath(const UpdateSite& site) const;
  QString GetTargetFolder(const UpdateSite& site) const;
  // Loads the shared library, calls its exported "DllRegisterServer" and unloads it. 1 when
  // that returns a result that is not negative; 0 when it fails or the library cannot be
  // loaded or lacks the export.
  static int RegisterServer(const QString& path);
};
