#pragma once
// The product's web site, opened from the picture window's logo corner and from the menus.
// Its address is the "website" entry of "server.xml" (its "%s" the service host, as for the
// other addresses). User-interface thread.

#include "platform/win/WinTypes.h"

#include <QString>

// The configured address; empty when "server.xml" has none.
QString ProductWebsiteUrl();
// Opens the address in the desktop's browser with the "open" verb; nothing is reported when
// there is none or the desktop refuses it.
void OpenProductWebsite(HWND owner, int nShowCmd);
