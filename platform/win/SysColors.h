#pragma once
// System colours and their change notice. The colours come from a provider that the skin layer
// installs (its skin's system colours); without one, Win32's standard scheme. The layer does not
// define ::GetSysColor itself: that belongs to the skin layer.
//
// Threads: SystemColor and GetSysColorBrush on any thread; BroadcastSysColorChange on the
// user-interface thread.

#include <functional>

#include "platform/win/WinTypes.h"

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// A brush of a system colour, owned by the system (DeleteObject leaves it); NULL for an index
// outside 0 to 30.
HBRUSH GetSysColorBrush(int index);

namespace win {

// The colour of a system-colour index 0 to 30; 0 for any other index.
COLORREF SystemColor(int index);
// Installs the source of the system colours (null: the standard scheme again).
void SetSystemColorProvider(std::function<COLORREF(int index)> provider);
// A brush handle below 32 stands for system colour (value - 1), as in a window class's
// background (COLOR_WINDOW + 1): the brush of that colour, else NULL.
HBRUSH SysColorBrushOfValue(HBRUSH value);
// Sends WM_SYSCOLORCHANGE to every top-level window of this process and to all their
// descendants, parents before children (what the system and the class library do together
// when the colours change).
void BroadcastSysColorChange();

}  // namespace win
