#pragma once
// Whether an update the service calls required is one: the update list it names must be the
// publisher's and lead forward. A reply that anyone on the way can forge must not be enough to
// end the player.

#include <QString>

// True when the update list at `address` comes with the publisher's signature (the key the
// installation's "Info.ini" names; core/UpdateSignature.h) and names a version newer than
// `installedVersion`. Fetches the list and its signature within the download time limit;
// blocks, so a worker thread calls it.
bool IsSignedNewerUpdateList(const QString& address, const QString& installedVersion);
