#pragma once
// Started where no graphical desktop can be reached (no display, or one that does not answer),
// Qt gives up while it makes the application object: no platform plugin can start, and it aborts
// the program with a text about reinstalling it. While this object lives the player says instead,
// in its own language, on standard error, that it needs a desktop, and ends with exit code 1.
// Every other message goes on as before. Made before the application object, on the thread that
// makes it.

class CDesktopRequired {
 public:
  CDesktopRequired();
  ~CDesktopRequired();
  CDesktopRequired(const CDesktopRequired&) = delete;
  CDesktopRequired& operator=(const CDesktopRequired&) = delete;
};
