#pragma once
// The few Win32 types the skin code needs until the class-library layer provides them.

#include <cstdint>

using DWORD = std::uint32_t;
using COLORREF = DWORD;
using LONG = std::int32_t;
using BOOL = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
