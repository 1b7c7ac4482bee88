#include "ui/UIFont.h"

void CreateUIFont(CFont& font, int height, const QString& face, BOOL bold) {
  font.DeleteObject();
  font.CreateFont(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                  face.isEmpty() ? QStringLiteral("TAHOMA") : face);
}
