#pragma once
// What the suites that start the player's controller share: a private program folder laid out as
// the build lays it out, the one configuration reset to the values every test starts from, and
// the controller's start and orderly exit. User-interface thread.

#include <QString>
#include <QStringList>
#include <memory>

class CMainDlg;
class CVelotuneApp;

// Lays out `program` (ending in '/') with the default "tree.xml" and "filtermap.xml" and, with
// `withSkin`, links to the committed skin and resources; makes it the program folder and points
// the configuration at it, reset: no disk search or auto-scan folders, volume 50, the library
// ready, no current song, `clientId` as the client id. `app` takes the program's path. The
// machine's drives are hidden from the scans and the watch (NoDrives.h), so a test's player
// watches only its private home and the folders the test gives it.
void PrepareTestProgram(const QString& program, bool withSkin, const QString& clientId, CVelotuneApp& app);

// Starts the controller as the player does, with `files` on its command line. Null (and a test
// failure) when its window could not be made.
std::unique_ptr<CMainDlg> StartTestController(CVelotuneApp& app, const QStringList& files = {});

// Exits `controller` in order, as the exit command does, and destroys it. Nothing for null.
void StopTestController(std::unique_ptr<CMainDlg>& controller);
