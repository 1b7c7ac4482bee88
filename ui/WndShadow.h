#pragma once
// CWndShadow: a soft drop shadow with per-pixel alpha behind a top-level window of any shape
// (its window region, or its rectangle). The shadow is a layered, click-through popup of the
// class "CorvelShadowWnd" owned by the shadowed window; it follows the window by subclassing
// its window procedure: moves, sizes, shows and hides go with it, and it goes when the window
// is destroyed. Start-up registers the class once.
//
// User-interface thread. The object may go before the shadowed window (which gets its own
// procedure back) or after it.

#include <map>
#include <memory>

#include "platform/win/WinStructs.h"
#include "ui/ShadowPicture.h"

class CWnd;

class CWndShadow {
 public:
  CWndShadow() = default;
  // Destroys the shadow window and hands the shadowed window back its own procedure.
  virtual ~CWndShadow();
  CWndShadow(const CWndShadow&) = delete;
  CWndShadow& operator=(const CWndShadow&) = delete;

  // Registers the window class "CorvelShadowWnd" (redraw on resize, the arrow cursor, the
  // window colour as background). 1 the first time; 0 when it was registered already or the
  // layered windows it needs are missing.
  static BOOL RegisterShadowClass(HINSTANCE instance);
  static constexpr const char* kClassName = "CorvelShadowWnd";

  // Makes the shadow of `parent` and shows it with the window. FALSE when the class is not
  // registered, `parent` is no window, already has a shadow, or this object shadows another.
  BOOL Create(HWND parent);

  // Each returns FALSE and changes nothing outside its range, and renders again when the
  // shadow shows.
  BOOL SetDarkness(unsigned darkness);     // 0 to 255
  BOOL SetSharpness(unsigned sharpness);   // 0 to 20
  BOOL SetSize(int size);                  // -20 to 20
  BOOL SetPosition(int x, int y);          // offsets -20 to 20 each
  BOOL SetColor(COLORREF colour);

  HWND GetShadowWindow() const { return m_hWnd; }
  HWND GetShadowedWindow() const { return m_hParent; }
  bool IsShadowVisible() const { return m_nStatus & kVisible; }
  // Where the shadow stands for the shadowed window's rectangle (screen coordinates).
  POINT ShadowOrigin(const RECT& parentRect) const;
  const ShadowLook& Look() const { return m_look; }

 private:
  static constexpr unsigned kEnabled = 0x1;
  static constexpr unsigned kVisible = 0x2;
  static constexpr unsigned kParentVisible = 0x4;
  static constexpr unsigned kComposition = 0x8;  // desktop composition draws shadows itself

  static LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Handles one message of the shadowed window; FALSE when the window's own procedure
  // `original` is still to run (TRUE: it ran, with `*result`).
  BOOL OnParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC original, LRESULT* result);
  bool Active() const { return (m_nStatus & kEnabled) && !(m_nStatus & kComposition); }
  // Draws the shadow for the window's shape and size and places it.
  void Render();
  // Shows the shadow when the window shows and is neither minimised nor maximised, else hides it.
  void Show(bool parentVisible);
  void Hide();
  void Release();

  // Every shadowed window: its shadow (null once the object went while another procedure
  // had subclassed the window after ours) and the procedure ours replaced.
  struct Subclass {
    CWndShadow* shadow = nullptr;
    WNDPROC original = nullptr;
  };
  static std::map<HWND, Subclass>& Shadows();

  std::unique_ptr<CWnd> m_pShadowWnd;
  HWND m_hWnd = nullptr;
  HWND m_hParent = nullptr;
  ShadowLook m_look;
  int m_nOffsetX = 5;
  int m_nOffsetY = 5;
  unsigned m_nStatus = 0;
  bool m_bUpdate = false;  // render at the window's next paint
  LPARAM m_lastSize = 0;   // the window's client size at its last WM_SIZE
};
