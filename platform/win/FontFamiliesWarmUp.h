#pragma once
// Reads the system's font families and their metrics on a thread of its own into what
// EnumFontFamiliesEx answers from, so that the first window that lists the families (at the
// player's start, the desktop lyrics' toolbar) finds them read instead of opening every font
// file on the user-interface thread. The object joins the thread when it goes, which it must
// before the application does.

#include <thread>

namespace win {

class FontFamiliesWarmUp {
 public:
  FontFamiliesWarmUp();
  ~FontFamiliesWarmUp();
  FontFamiliesWarmUp(const FontFamiliesWarmUp&) = delete;
  FontFamiliesWarmUp& operator=(const FontFamiliesWarmUp&) = delete;

 private:
  std::thread m_thread;
};

}  // namespace win
