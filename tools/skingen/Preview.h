#pragma once
// A picture of the skinned windows put together from a kit folder the way the player shows
// them: the main window with its tree and song list, the picture window, the compact bar and
// the desktop-lyrics toolbar, on a plain desktop so the windows' transparent parts show.

#include <QImage>
#include <QString>

namespace skin {

// Composes the preview from the files in `folder`; a null image when a file is missing.
QImage ComposePreview(const QString& folder, QString* error);

}  // namespace skin
