#pragma once
// The skin engine: the skin file through our skin manager, one of three colour themes that
// recolours everything the skin manager draws and every skin bitmap the program loads, and the
// 31 system colours shifted into the theme, from which every custom-drawn control takes its
// colours (GetSkinColor).
//
// Threading: user-interface thread only; no lock.

#include "ui/ColorThemes.h"
#include "ui/SkinManager.h"
#include "ui/SysColorNames.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class CVTSkinEngine {
 public:
  // The program's engine, on the program's skin manager.
  static CVTSkinEngine* GetInstance();

  explicit CVTSkinEngine(CSkinManager* manager);
  CVTSkinEngine(const CVTSkinEngine&) = delete;
  CVTSkinEngine& operator=(const CVTSkinEngine&) = delete;

  // Straight to the skin manager.
  BOOL LoadSkin(const QString& path);
  DWORD GetApplyOptions() const;
  void SetApplyOptions(DWORD options);
  void SetAutoApplyNewThreads(BOOL autoApply);
  void RemoveWindow(HWND hwnd);

  // Reads the system colours 0 to 30 into both the system and the theme table.
  void SaveSystemColors();
  // Selects theme 0, 1 or 2 (any other index selects theme 0's colour) and switches recolouring
  // on; the theme colours, the skin manager's filter and its drawing follow a new theme, and
  // then every window receives WM_SYSCOLORCHANGE.
  void ApplyTheme(int index);
  // Switches recolouring off: bitmaps and colours pass unchanged, theme index 0; every window
  // receives WM_SYSCOLORCHANGE.
  void ResetTheme();

  int GetThemeIndex() const { return m_nThemeIndex; }
  BOOL IsThemeApplied() const { return m_bThemeApplied; }
  // Index 0 to 30: the colour shifted into the theme; any other index: the system colour.
  COLORREF GetSysColor(int index) const;
  // The theme's colour; theme 0's for an index outside 0 to 2.
  static COLORREF GetThemeColor(int index);

  // `*colour` shifted into the current theme, unchanged while recolouring is off. Returns 1.
  BOOL ShiftColor(COLORREF* colour) const;
  // A pixel buffer (RecolorBits.h layouts) shifted into the current theme; 1 when recolouring
  // is off, else RecolorPixels' result.
  BOOL RecolorPixelBuffer(std::uint8_t* bits, std::size_t size, int width, int height, int rowBytes,
                          int bitsPerPixel) const;
  // A bitmap shifted into the current theme in place; 1 when recolouring is off, else
  // RecolorBitmapBits' result.
  BOOL RecolorBitmap(HBITMAP bitmap) const;
  // What RecolorBitmap does now, for those who keep recoloured copies: 0 while recolouring is
  // off (bitmaps pass unchanged), else a value of its own for each theme it shifts into.
  DWORD GetRecolorTarget() const { return m_bRecolorOff ? 0 : 0x80000000u | m_dwThemeHsv; }
  // LoadImage of a bitmap (callers pass a file path, size 0 x 0 and LR_LOADFROMFILE), recoloured
  // for the current theme where its depth allows (16, 24, 32 bits; others come back as they
  // are). NULL, with a trace line, when it is missing, broken or beyond the picture bounds: the
  // callers then paint the plain skin colours where it would be. The caller owns the bitmap.
  HBITMAP LoadSkinBitmap(HINSTANCE module, const QString& name, int cx, int cy, UINT flags) const;

 private:
  CSkinManager* m_manager;
  COLORREF m_clrBase = kSkinBaseColor;
  DWORD m_dwThemeHsv;
  BOOL m_bThemeApplied = FALSE;
  BOOL m_bRecolorOff = TRUE;
  int m_nThemeIndex = 0;
  std::array<COLORREF, kSysColorCount> m_sysColors{};
  std::array<COLORREF, kSysColorCount> m_themeColors{};
};

// The colour filter the engine hands to the skin manager: shifts each colour from the base
// into the theme.
class CZorColorFilterShiftRGB : public CSkinManagerColorFilter {
 public:
  CZorColorFilterShiftRGB(COLORREF base, DWORD targetHsv) : m_clrBase(base), m_dwTargetHsv(targetHsv) {}
  void ApplyColorFilter(COLORREF& colour) override;

 private:
  COLORREF m_clrBase;
  DWORD m_dwTargetHsv;
};

// The trace line of a skin picture that is drawn without (missing, broken or too large).
void TraceUnusableSkinPicture(const QString& path);

// The program engine's GetSysColor: every custom control and skinned window takes its colours
// through it (5 the window background, 15 the button face, ...).
COLORREF GetSkinColor(int index);
