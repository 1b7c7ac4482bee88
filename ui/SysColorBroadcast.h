#pragma once
// Tells every window of the program that the system colours changed: WM_SYSCOLORCHANGE is sent
// to each top-level window and then to each of its descendants (parents first), so the windows
// and custom controls that hold recoloured skin bitmaps load them again. The list of windows is
// taken before the first message, so handlers may create or destroy windows; a window destroyed
// meanwhile is skipped. User-interface thread only.

void SendSysColorChangeToAllWindows();
