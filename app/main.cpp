// The player program: its one application object and the player's entry.

#include "app/PlayerMain.h"
#include "controller/VelotuneApp.h"

namespace {
CVelotuneApp theApp;
}

int main(int argc, char** argv) { return PlayerMain(argc, argv); }
