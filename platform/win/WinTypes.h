#pragma once
// The Win32 scalar and handle types with their Windows meanings, and the small macros that
// pack and unpack them. WPARAM, LPARAM and LRESULT are pointer-sized; COLORREF is 0x00BBGGRR.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;
using LPVOID = void*;
using LPINT = int*;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles. A window handle names an entry of this layer's window registry and is
// never dereferenced; the other kinds are defined by the layers that own those objects.
#define SONVIA_DECLARE_HANDLE(name) \
  struct name##__;                  \
  using name = name##__*
SONVIA_DECLARE_HANDLE(HWND);
SONVIA_DECLARE_HANDLE(HDC);
SONVIA_DECLARE_HANDLE(HBRUSH);
SONVIA_DECLARE_HANDLE(HPEN);
SONVIA_DECLARE_HANDLE(HFONT);
SONVIA_DECLARE_HANDLE(HBITMAP);
SONVIA_DECLARE_HANDLE(HICON);
SONVIA_DECLARE_HANDLE(HRGN);
SONVIA_DECLARE_HANDLE(HMENU);
SONVIA_DECLARE_HANDLE(HINSTANCE);
SONVIA_DECLARE_HANDLE(HDROP);
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) {
  return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
// Sign-extended like the Windows macro, so that MAKELPARAM(-1, -1) reads back as -1.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(low, high)));
}
constexpr LRESULT MAKELRESULT(WORD low, WORD high) { return MAKELPARAM(low, high); }
// Coordinates packed in a mouse message's lParam are signed 16-bit values.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(lp)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(lp)); }
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<SHORT>(HIWORD(wp)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(wp); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// number * numerator / denominator with the intermediate in 64 bits, rounded half away from
// zero; -1 when the denominator is 0 (the Windows rule).
int MulDiv(int number, int numerator, int denominator);
