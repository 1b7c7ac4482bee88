#include "app/PlayerMain.h"

#include "online/web/WebPage.h"
#include "online/web/WebSandbox.h"
#include "platform/win/WinApp.h"
#include "windows/PlayerViews.h"

int PlayerMain(int argc, char** argv) {
  PrepareWebSandbox();
  RegisterPageLinkScheme();
  RegisterPlayerViews();
  return AfxWinMain(argc, argv);
}
