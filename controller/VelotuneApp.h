#pragma once
// The application object: makes sure that only one player runs (a second start hands its
// files to the running player and ends), builds the folders, loads the configuration, writes
// the ".mp3" association and runs the controller modally; that modal run is the program's
// main loop.
//
// A program makes one global object and returns AfxWinMain from main. User-interface thread,
// except m_bExiting, which every thread may read.

#include "platform/os/NamedMutex.h"
#include "platform/win/WinApp.h"

#include <QString>
#include <QStringList>
#include <atomic>

class CVelotuneApp : public CWinApp {
 public:
  // The single-instance mutex and the registry key of the application's profile.
  static constexpr const char16_t* kMutexName = u"VelotuneMutex";
  static constexpr const char16_t* kRegistryKey = u"Local AppWizard-Generated Applications";
  // The code page whose UI texts the player shows.
  static constexpr int kUITextCodePage = 936;

  CVelotuneApp();

  // Always FALSE: the program ends when it returns (after the modal run, or at once in a
  // second instance).
  BOOL InitInstance() override;
  // Sets the exiting flag and runs the base class's exit.
  int ExitInstance() override;
  // The program folder and the configuration: folders, "Config.xml", "server.xml", a client
  // id when none is configured.
  void InitPaths();

  QString m_strAppPath;       // the program folder, without a trailing '/'
  QStringList m_argv;         // this run's arguments; element 0 is the program
  int m_argc = 0;
  os::HANDLE m_hMutex = nullptr;  // held for the whole run, freed with the process
  // Set when the player is exiting; worker threads and service calls stop when they see it.
  std::atomic<bool> m_bExiting{false};
};
