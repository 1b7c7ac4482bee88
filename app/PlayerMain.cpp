#include "app/PlayerMain.h"

#include "app/DesktopRequired.h"
#include "controller/CloseOnSignal.h"
#include "controller/VelotuneApp.h"
#include "core/UIText.h"
#include "online/web/WebEngineLog.h"
#include "online/web/WebEngineEnvironment.h"
#include "platform/win/WinApp.h"
#include "windows/PlayerViews.h"

int PlayerMain(int argc, char** argv) {
  // First of all, so that a stop during the start-up ends it in order too.
  const CStopSignals stopSignals;
  RouteWebEngineLogging();
  PrepareWebEngineEnvironment();
  RegisterPlayerViews();
  // The texts before the application object: without a desktop, Qt's platform ends the start there.
  SelectUIText(CVelotuneApp::kUITextCodePage);
  const CDesktopRequired desktopRequired;
  return AfxWinMain(argc, argv);
}
