// The player program: its one application object, the real display windows as the
// controller's views, and the class library's entry.

#include "controller/VelotuneApp.h"
#include "online/web/WebSandbox.h"
#include "windows/PlayerViews.h"

namespace {
CVelotuneApp theApp;
}

int main(int argc, char** argv) {
  PrepareWebSandbox();
  RegisterPlayerViews();
  return AfxWinMain(argc, argv);
}
