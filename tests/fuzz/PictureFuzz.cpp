/*
 * Runs the same bytes through three picture loaders: from memory, from a file through the skin
 * engine, and as an animated picture. Input that a loader refuses is simply passed over; what it
 * accepts must respect the common size bound. Bitmaps handed out are deleted here, once checked.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "platform/win/Gdi.h"
#include "ui/PictureEx.h"
#include "ui/VTSkinEngine.h"

namespace {

void RequireAllowedSize(HBITMAP bitmap) {
  BITMAP info{};
  fuzz::Require(::GetObject(bitmap, sizeof(info), &info) != 0, "a loaded picture is a bitmap");
  fuzz::Require(IsPictureSizeAllowed(info.bmWidth, info.bmHeight), "a loaded picture stays within the size bound");
}

}  // namespace

int FuzzPicture(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  // Recolouring is on once a theme was applied, as in the player.
  static const bool themed = (CVTSkinEngine::GetInstance()->ApplyTheme(2), true);
  (void)themed;

  if (HBITMAP bitmap = ::LoadBitmapFromMemory(data, size)) {
    RequireAllowedSize(bitmap);
    ::DeleteObject(bitmap);
  }
  const QString path = fuzz::WriteInput(QStringLiteral("picture.bmp"), data, size);
  if (HBITMAP skin = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE)) {
    RequireAllowedSize(skin);
    ::DeleteObject(skin);
  }

  // The animated picture without a window: loading, a still picture's drawing, the surface.
  CPictureEx picture;
  if (picture.LoadData(data, size)) {
    const CSize shown = picture.GetSize();
    fuzz::Require(IsPictureSizeAllowed(shown.cx, shown.cy), "an animated picture stays within the size bound");
    if (!picture.IsAnimated()) picture.StartDrawing();
    // The copy belongs to the caller, apart from the picture's own FreeAll.
    if (HBITMAP surface = picture.CopySurface()) ::DeleteObject(surface);
  }
  picture.FreeAll();
  return 0;
}
