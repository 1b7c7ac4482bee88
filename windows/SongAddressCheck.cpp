#include "windows/SongAddressCheck.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMinMmsLength = 10;

}  // namespace

bool IsValidSongAddress(const QString& address) {
  const qsizetype colon = address.indexOf(u':');
  if (colon < 0) return false;
  const QStringView scheme = QStringView(address).left(colon);
  if (scheme.compare(u"http", Qt::CaseInsensitive) == 0) {
    static const QRegularExpression song(QStringLiteral("^[a-zA-Z0-9].*[.](mp3|wma)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return song.match(address).hasMatch();
  }
  if (scheme.compare(u"mms", Qt::CaseInsensitive) == 0) return address.size() >= kMinMmsLength;
  return false;
}
