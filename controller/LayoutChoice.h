#pragma once
// The layout file of the player windows, by the screen's height and the system: the small
// layouts for screens of at most 733 pixels, the "win7" ones for the system they were drawn for.

#include <QString>

// "pos.xml", "pos_small.xml", "pos_win7.xml" or "pos_win7_small.xml".
QString ChooseLayoutFile(int screenHeight, bool win7Layout);
