#pragma once
// Started where no graphical desktop can be reached (no display, or one that does not answer),
// Qt gives up while it makes the application object: no platform plugin can start, it says so
// in lines about its plugins, and it aborts the program with a text about reinstalling it. While
// this object lives the player says instead, alone, in its own language, on standard error, that
// it needs a desktop, and ends with exit code 1. What Qt says while its platform starts is held
// until it has started, and then goes on as every other message. Made before the application
// object, on the thread that makes it.

class CDesktopRequired {
 public:
  CDesktopRequired();
  ~CDesktopRequired();
  CDesktopRequired(const CDesktopRequired&) = delete;
  CDesktopRequired& operator=(const CDesktopRequired&) = delete;
};
