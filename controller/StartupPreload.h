#pragma once
// What the start-up reads of the system on threads of its own while it loads the configuration,
// the skin and the library, for the first windows: the font families (the desktop lyrics'
// toolbar lists them) and what the page views draw with (WebGraphics.h). Made by the
// application's start-up before the controller, gone after it, joining its threads.
//
// Threading: user-interface thread.

#include "platform/win/FontFamiliesWarmUp.h"

class CStartupPreload {
 public:
  CStartupPreload();
  ~CStartupPreload();
  CStartupPreload(const CStartupPreload&) = delete;
  CStartupPreload& operator=(const CStartupPreload&) = delete;

 private:
  win::FontFamiliesWarmUp m_fontFamilies;
};
