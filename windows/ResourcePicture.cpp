#include "windows/ResourcePicture.h"

#include "platform/win/GdiPlus.h"
#include "platform/win/Resources.h"

#include <memory>

void DrawResourcePicture(CDC* dc, int id, int x, int y) {
  if (!dc) return;
  const QString path = win::FindResourceFile(MAKEINTRESOURCE(id), {QStringLiteral(".bmp"), QStringLiteral(".png"),
                                                                   QStringLiteral(".ico")});
  if (path.isEmpty()) return;
  std::unique_ptr<Gdiplus::Image> picture(Gdiplus::Image::FromFile(path));
  if (!picture || picture->GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  graphics.DrawImage(picture.get(), x, y);
}
