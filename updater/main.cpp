// Update: the updater program, started by the player with its command line.

#include "updater/NovaliftApp.h"

CNovaliftApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
