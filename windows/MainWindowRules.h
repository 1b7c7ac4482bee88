#pragma once
// The main window's rules that depend on numbers and texts only: time texts, volume steps,
// rating clicks, wheel and lyric seeks, hit tests, the tray tip and the pictures and pages
// chosen by theme and screen. Pure functions, any thread.

#include "platform/win/WinGeometry.h"
#include "windows/ElapsedTime.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <QtGlobal>
#include <utility>

// The elapsed and remaining parts shown for a position (milliseconds) of a song of
// `lengthSeconds`. With `guardLongSongs`, every part is 0 once the elapsed minutes exceed 100;
// negative remaining parts are 0 in any case.
struct PlayTimes {
  int elapsedMinutes = 0, elapsedSeconds = 0;
  int remainingMinutes = 0, remainingSeconds = 0;
};
PlayTimes ComputePlayTimes(qint64 positionMs, int lengthSeconds, bool guardLongSongs);
// "%02d:%02d" and "-%02d:%02d".
QString ElapsedText(const PlayTimes& times);
QString RemainingText(const PlayTimes& times);
// "%s-%s" (title, artist), the caption's song text; the title alone for a song without an
// artist. The display windows' titles put " - " between the two.
QString SongCaption(const QString& title, const QString& artist, QStringView separator = u"-");

// The caption's text at a tick of its rotation: the song text at even ticks, the album at odd
// ones (the song text again when the album is empty).
QString RotatedCaption(int tick, const QString& title, const QString& artist, const QString& album);
// Whether the lyric line step passes from line `current` to the next one, which starts at
// `nextLineTime` (read as unsigned 32 bits): only before the last line and once the position
// is past that time.
bool PassesLyricLine(int current, int lastIndex, unsigned int nextLineTime, qint64 positionMs);

// The volume after a step of the volume buttons, or -1 when the step does nothing (up above
// 98, down at 1 or below).
int VolumeAfterStep(int volume, bool up);
// The rating after a click on star `star` (1 to 5), which the click has left checked or not:
// the star's number, except that unchecking the highest lit star takes one star away.
int RatingAfterClick(int star, bool nowChecked, int currentRating);
// The percent a wheel turn asks for: the slider position + delta * 2 / 120, truncating
// toward zero (not clamped).
int WheelTargetPercent(int sliderPosition, int wheelDelta);
// The percent of a lyric-view seek to `timeMs` (negative: after the last line, 99); -1 when the
// length is not positive.
int LyricsSeekPercent(qint64 timeMs, int lengthSeconds);

// The hit-test code of a client point of the borderless window: 3-pixel bands at the left,
// right and top and a 5-pixel band at the bottom size it, the rest drags it.
LRESULT FrameHitTest(POINT client, int width, int height);
// A press on the background at this client point opens the product web site.
bool IsProductSiteCorner(POINT client);
// A rectangle of the layout that keeps its distance to every edge of the window: drawn for a
// window of `layoutSize`, shown in a client area of `client`, it grows (or shrinks) by the
// difference.
CRect StretchWithWindow(const CRect& layoutRect, CSize layoutSize, CSize client);

// The tray tip as the icon shows it: up to 64 characters whole, a longer one cut to 63.
QString TrayTipText(const QString& tip);

// The control id of the play-mode button that shows `rollType` (2 shuffle, 1 list loop, any
// other value single-track loop).
UINT PlayModeButtonId(int rollType);
// The song list's order and star pictures of a colour theme (file names in the skin folder).
std::pair<QString, QString> SongListPictures(int theme);
// The advertisement page's path for a screen of that height.
QString AdvertisementPath(int screenHeight);
