#pragma once
// A combo box's cue banner (CB_SETCUEBANNER): the text its field shows, greyed, while no line
// is selected. User-interface thread.

#include <QString>

#include "platform/win/WinTypes.h"

class CComboBox;

// lParam: the text, a const QString* (CB_GETCUEBANNER: a QString* that receives it).
constexpr UINT CB_SETCUEBANNER = 0x1703;
constexpr UINT CB_GETCUEBANNER = 0x1704;

BOOL SetComboCueBanner(CComboBox& combo, const QString& text);
QString GetComboCueBanner(const CComboBox& combo);
