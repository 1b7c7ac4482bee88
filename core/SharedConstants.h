#pragma once
// Constants shared by the player windows and the online service.

#include <QStringView>
#include <cstdint>

// Lyric text colours as ARGB (alpha in the top byte), indexed by the colour scheme 0..3.
// A scheme outside 0..3 is read as scheme 0.
inline constexpr std::uint32_t g_clrLyricTop[4] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FF00, 0xFF53D726};
inline constexpr std::uint32_t g_clrLyricBottom[4] = {0xFF00FFCC, 0xFFFF00CC, 0xFFFFC600, 0xFF0C7E01};
inline constexpr std::uint32_t g_clrLyricSungTop[4] = {0xFFFAFC02, 0xFFFAFC02, 0xFF24F0B7, 0xFFFAFC02};
inline constexpr std::uint32_t g_clrLyricSungBottom[4] = {0xFFE5B70B, 0xFFE5B70B, 0xFF31C5EB, 0xFFE5B70B};
// The 3-pixel outline pen around lyric text.
inline constexpr std::uint32_t g_clrLyricOutline = 0x9B9B9B9B;

constexpr int LyricSchemeIndex(int scheme) { return scheme >= 0 && scheme <= 3 ? scheme : 0; }

// Kinds of usage records that the usage logging treats in their own ways.
inline constexpr QStringView g_strMusicRecommand = u"musicrecommand";
inline constexpr QStringView g_strMusicLikeName = u"musiclikename";
inline constexpr QStringView g_strSearch = u"search";

// The first field of the updater's command line: the updater refuses to run without it. The
// player passes one argument "<marker>|<new version>|<address of the update list>".
inline constexpr char g_szUpdaterLaunchMarker[] = "sonvup";
inline constexpr char g_chUpdaterFieldSeparator = '|';
