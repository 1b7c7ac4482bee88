#pragma once
// The player's entry, shared by its program and by the journeys that start it as it starts:
// the real display windows as the controller's views, then the class library's entry, which
// runs the application object's start-up. A program makes its one CVelotuneApp before calling
// it and returns its result from main.

int PlayerMain(int argc, char** argv);
