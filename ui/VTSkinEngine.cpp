#include "ui/VTSkinEngine.h"

#include "core/Trace.h"

#include "ui/ColorShift.h"
#include "ui/RecolorBits.h"

#include "platform/win/Gdi.h"
#include "platform/win/SysColors.h"

CVTSkinEngine* CVTSkinEngine::GetInstance() {
  static CVTSkinEngine engine(SkinManager());
  return &engine;
}

CVTSkinEngine::CVTSkinEngine(CSkinManager* manager)
    : m_manager(manager), m_dwThemeHsv(RgbToHsv(g_themes[0].colour)) {}

BOOL CVTSkinEngine::LoadSkin(const QString& path) { return m_manager->LoadSkin(path); }
DWORD CVTSkinEngine::GetApplyOptions() const { return m_manager->GetApplyOptions(); }
void CVTSkinEngine::SetApplyOptions(DWORD options) { m_manager->SetApplyOptions(options); }
void CVTSkinEngine::SetAutoApplyNewThreads(BOOL autoApply) { m_manager->SetAutoApplyNewThreads(autoApply); }

void CVTSkinEngine::RemoveWindow(HWND hwnd) { m_manager->RemoveWindow(hwnd); }

void CVTSkinEngine::SaveSystemColors() {
  for (int i = 0; i < kSysColorCount; ++i) m_sysColors[i] = m_themeColors[i] = m_manager->GetSysColor(i);
}

COLORREF CVTSkinEngine::GetThemeColor(int index) {
  return index >= 0 && index < 3 ? g_themes[index].colour : g_themes[0].colour;
}

void CVTSkinEngine::ApplyTheme(int index) {
  m_bThemeApplied = TRUE;
  m_bRecolorOff = FALSE;
  if (index == m_nThemeIndex) return;
  m_nThemeIndex = index;
  const DWORD hsv = RgbToHsv(GetThemeColor(index));
  if (hsv == m_dwThemeHsv) return;
  m_dwThemeHsv = hsv;
  m_manager->RemoveColorFilters();
  m_manager->AddColorFilter(new CZorColorFilterShiftRGB(m_clrBase, m_dwThemeHsv));
  for (int i = 0; i < kSysColorCount; ++i) {
    m_themeColors[i] = m_sysColors[i];
    ShiftColor(&m_themeColors[i]);
  }
  m_manager->RedrawAllControls();
  // Our skin manager repaints but sends no colour change; windows reload their bitmaps on it.
  win::BroadcastSysColorChange();
}

void CVTSkinEngine::ResetTheme() {
  m_bRecolorOff = TRUE;
  m_nThemeIndex = 0;
  // The target goes back to theme 0 with the index: otherwise applying the theme of before the
  // reset would find its colour current and install no filter, and theme 0 would recolour
  // bitmaps into the old theme, while the standard controls and colours stayed blue.
  m_dwThemeHsv = RgbToHsv(g_themes[0].colour);
  m_manager->RemoveColorFilters();
  m_manager->RedrawAllControls();
  SaveSystemColors();
  // After the tables are read again, so that handlers see the colours they will paint with.
  win::BroadcastSysColorChange();
}

COLORREF CVTSkinEngine::GetSysColor(int index) const {
  return index >= 0 && index < kSysColorCount ? m_themeColors[index] : m_manager->GetSysColor(index);
}

BOOL CVTSkinEngine::ShiftColor(COLORREF* colour) const {
  if (!m_bRecolorOff) ::ShiftColor(colour, m_clrBase, m_dwThemeHsv);
  return TRUE;
}

BOOL CVTSkinEngine::RecolorPixelBuffer(std::uint8_t* bits, std::size_t size, int width, int height, int rowBytes,
                                       int bitsPerPixel) const {
  if (m_bRecolorOff) return TRUE;
  return RecolorPixels(bits, size, width, height, rowBytes, bitsPerPixel, m_clrBase, m_dwThemeHsv);
}

BOOL CVTSkinEngine::RecolorBitmap(HBITMAP bitmap) const {
  if (m_bRecolorOff) return TRUE;
  return RecolorBitmapBits(bitmap, m_clrBase, m_dwThemeHsv);
}

HBITMAP CVTSkinEngine::LoadSkinBitmap(HINSTANCE module, const QString& name, int cx, int cy, UINT flags) const {
  const auto bitmap = static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, cx, cy, flags));
  if (!bitmap) {
    TraceUnusableSkinPicture(name);
    return nullptr;
  }
  RecolorBitmap(bitmap);
  return bitmap;
}

void CZorColorFilterShiftRGB::ApplyColorFilter(COLORREF& colour) { ::ShiftColor(&colour, m_clrBase, m_dwTargetHsv); }

void TraceUnusableSkinPicture(const QString& path) {
  TraceW("skin picture %ls missing, unreadable or too large: drawn without it", qUtf16Printable(path));
}

COLORREF GetSkinColor(int index) { return CVTSkinEngine::GetInstance()->GetSysColor(index); }
