#pragma once
// Pictures of the program's resources (the "resource" folder: "<id>.bmp", ".png" or ".ico")
// painted at their own size. User-interface thread, inside a paint.

#include "platform/win/AfxGdi.h"

// Draws resource `id` with its top left corner at (x, y); nothing when the resource is
// missing or unreadable.
void DrawResourcePicture(CDC* dc, int id, int x, int y);
