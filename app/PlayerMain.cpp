#include "app/PlayerMain.h"

#include "controller/CloseOnSignal.h"
#include "online/web/WebEngineLog.h"
#include "online/web/WebSandbox.h"
#include "platform/win/WinApp.h"
#include "windows/PlayerViews.h"

int PlayerMain(int argc, char** argv) {
  // First of all, so that a stop during the start-up ends it in order too.
  const CStopSignals stopSignals;
  RouteWebEngineLogging();
  PrepareWebSandbox();
  RegisterPlayerViews();
  return AfxWinMain(argc, argv);
}
