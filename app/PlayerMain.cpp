#include "app/PlayerMain.h"

#include "platform/win/WinApp.h"
#include "windows/PlayerViews.h"

int PlayerMain(int argc, char** argv) {
  RegisterPlayerViews();
  return AfxWinMain(argc, argv);
}
