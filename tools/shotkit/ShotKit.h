#pragma once
// What the picture harnesses (lyricshot, viewshot) share: the built program folder's skin, a
// backdrop for translucent windows, grabbing a window and saving a picture. User-interface thread.

#include <QImage>
#include <QSize>
#include <QString>

class CWnd;

// Before the QApplication: draws without a display unless QT_QPA_PLATFORM names a platform.
void UseOffscreenByDefault();
// The built program folder as the program folder, its skin and layout loaded, the skin's system
// colours taken and, with `theme` 0 to 2, that colour theme applied. `tool` names the harness in
// its messages.
void UseBuiltSkin(const char* tool, int theme);
// The window's picture as it is drawn now.
QImage Grab(CWnd& window);
// A desktop to see translucent and colour-keyed windows against: dark and light bands.
QImage Backdrop(QSize size);
// Writes `image` as `name` in `folder` and prints its path; false (with a message) when it
// cannot be written.
bool SavePicture(const char* tool, const QImage& image, const QString& folder, const char* name);
