#include "windows/MainWindowRules.h"

#include "platform/win/WinCodes.h"

PlayTimes ComputePlayTimes(qint64 positionMs, int lengthSeconds, bool guardLongSongs) {
  PlayTimes t;
  SplitMinutesSeconds(positionMs * 10000, t.elapsedMinutes, t.elapsedSeconds);
  SplitMinutesSeconds((lengthSeconds - positionMs / 1000) * 10000 * 1000, t.remainingMinutes, t.remainingSeconds);
  if (guardLongSongs && t.elapsedMinutes > 100) return PlayTimes{};
  if (t.remainingMinutes < 0 || t.remainingSeconds < 0) t.remainingMinutes = t.remainingSeconds = 0;
  return t;
}

QString ElapsedText(const PlayTimes& t) {
  return QString::asprintf("%02d:%02d", t.elapsedMinutes, t.elapsedSeconds);
}

QString RemainingText(const PlayTimes& t) {
  return QString::asprintf("-%02d:%02d", t.remainingMinutes, t.remainingSeconds);
}

QString SongCaption(const QString& title, const QString& artist, QStringView separator) {
  return artist.isEmpty() ? title : title + separator.toString() + artist;
}

QString RotatedCaption(int tick, const QString& title, const QString& artist, const QString& album) {
  return tick % 2 == 0 || album.isEmpty() ? SongCaption(title, artist) : album;
}

bool PassesLyricLine(int current, int lastIndex, unsigned int nextLineTime, qint64 positionMs) {
  return current < lastIndex && static_cast<qint64>(nextLineTime) < positionMs;
}

int VolumeAfterStep(int volume, bool up) {
  if (up) return volume > 98 ? -1 : volume + 2;
  return volume <= 1 ? -1 : volume - 2;
}

int RatingAfterClick(int star, bool nowChecked, int currentRating) {
  if (!nowChecked && star == currentRating) return star - 1;
  return star;
}

int WheelTargetPercent(int sliderPosition, int wheelDelta) { return sliderPosition + wheelDelta * 2 / 120; }

int LyricsSeekPercent(qint64 timeMs, int lengthSeconds) {
  if (lengthSeconds <= 0) return -1;
  const qint64 percent = timeMs * 100 / (static_cast<qint64>(lengthSeconds) * 1000);
  return percent < 0 ? 99 : static_cast<int>(percent);
}

LRESULT FrameHitTest(POINT p, int width, int height) {
  const bool top = p.y <= 3;
  const bool bottom = p.y > height - 5;
  if (p.x <= 3) return bottom ? HTBOTTOMLEFT : top ? HTTOPLEFT : HTLEFT;
  if (p.x >= width - 3) return bottom ? HTBOTTOMRIGHT : top ? HTTOPRIGHT : HTRIGHT;
  return bottom ? HTBOTTOM : top ? HTTOP : HTCAPTION;
}

bool IsProductSiteCorner(POINT p) { return p.x < 95 && p.y < 30; }

CRect StretchWithWindow(const CRect& layoutRect, CSize layoutSize, CSize client) {
  return CRect(layoutRect.left, layoutRect.top, layoutRect.right + client.cx - layoutSize.cx,
               layoutRect.bottom + client.cy - layoutSize.cy);
}

QString TrayTipText(const QString& tip) { return tip.size() <= 64 ? tip : tip.left(63); }

UINT PlayModeButtonId(int rollType) {
  if (rollType == 2) return 1026;
  if (rollType == 1) return 1025;
  return 1512;
}

std::pair<QString, QString> SongListPictures(int theme) {
  const QString name = theme == 1 ? QStringLiteral("orange") : theme == 2 ? QStringLiteral("purple")
                                                                          : QStringLiteral("blue");
  return {QStringLiteral("order_%1.bmp").arg(name), QStringLiteral("order_star_%1.bmp").arg(name)};
}

QString AdvertisementPath(int screenHeight) {
  return screenHeight > 733 ? QStringLiteral("/pcc/ad.do") : QStringLiteral("/ad.html");
}
