// The player for the tests that run it as a process of its own: the same application, run
// from the program folder that SONVIA_TEST_PROGRAM_FOLDER names, with views that print each
// call the tests look at on a line of their own.

#include "RecordingViews.h"
#include "NoDrives.h"
#include "controller/CloseOnSignal.h"
#include "controller/VelotuneApp.h"
#include "platform/os/Folders.h"

namespace {
CVelotuneApp theApp;
}

int main(int argc, char** argv) {
  const CStopSignals stopSignals;
  os::SetProgramFolderOverride(qEnvironmentVariable("SONVIA_TEST_PROGRAM_FOLDER"));
  UseNoDrives();
  RegisterControllerViews(
      [](CMainDlg& controller) { return std::make_unique<RecordingViews>(controller, nullptr, true); });
  return AfxWinMain(argc, argv);
}
