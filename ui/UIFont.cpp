/*
 * Creates fonts and finds the face really used by selecting a trial font into a memory device
 * context and asking for its name.
 */
#include "ui/UIFont.h"

QString FaceInUse(const QString& face) {
  CFont font;
  CreateUIFont(font, 16, face, FALSE);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(&font);
  QString used;
  ::GetTextFace(dc.GetSafeHdc(), 0, &used);
  dc.SelectObject(old);
  return used.isEmpty() ? face : used;
}

void CreateUIFont(CFont& font, int height, const QString& face, BOOL bold) {
  // Releases the font held so far, so a repeated call does not leak it.
  font.DeleteObject();
  font.CreateFont(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                  face.isEmpty() ? QStringLiteral("TAHOMA") : face);
}
