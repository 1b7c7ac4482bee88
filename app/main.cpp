// The player program: its one application object and the class library's entry.

#include "core/controller/VelotuneApp.h"

namespace {
CVelotuneApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
