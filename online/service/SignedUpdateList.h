#pragma once
// What the update list that the service names says, once it proves to be the publisher's. A
// reply that anyone on the way can forge must be enough neither to offer an update the updater
// would then refuse nor to make one required: the player offers only a list that the updater
// installs (the publisher's signature, a version newer than the installed one), and only the
// mark inside that signed list makes the update required.

#include <QString>

enum class UpdateListVerdict {
  Installable,     // the publisher's, and newer
  NotNewer,        // the publisher's, but not newer than the installed version
  InvalidVersion,  // the publisher's, but its version is not one the updater takes
  NoKey,           // the installation names no publisher's key, so nothing can be checked
  NotReached,      // the list or its signature could not be fetched
  NotSigned,       // the signature is not the publisher's
};

struct CheckedUpdateList {
  UpdateListVerdict verdict = UpdateListVerdict::NotReached;
  QString version;        // the signed list's version (empty unless its signature was checked)
  bool required = false;  // the signed list is marked required
};

// Fetches the list at `address` and its signature (within the download time limit) and checks
// them against the key the installation's "Info.ini" names (core/UpdateSignature.h). Blocks,
// so a worker thread calls it; every refusal is traced.
CheckedUpdateList CheckUpdateList(const QString& address, const QString& installedVersion);
