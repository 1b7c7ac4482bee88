#include "online/web/PageSongs.h"

#include "media/PlaySource.h"

#include <QUrl>
#include <algorithm>
#include <climits>

namespace {

const QString kPlayGroup = QStringLiteral("{play^");
const QString kAddGroup = QStringLiteral("{add^");

// A link's pair as pages write it: bold marks dropped, "%20" a blank.
QString CleanLinkPair(QString pair) {
  pair.remove(QStringLiteral("<b>"));
  pair.remove(QStringLiteral("</b>"));
  pair.replace(QStringLiteral("%20"), QStringLiteral(" "));
  return pair;
}

}  // namespace

void PageSongFields::SetPair(const QString& pair) {
  const qsizetype bar = pair.indexOf(u'|');
  if (bar <= 0) return;
  const QString key = pair.left(bar);
  const QString value = pair.mid(bar + 1);
  if (value == QLatin1String("null")) return;
  if (key == QLatin1String("song")) title = value;
  else if (key == QLatin1String("artist")) artist = value;
  else if (key == QLatin1String("album")) album = value;
  else if (key == QLatin1String("url")) url = value;
  else if (key == QLatin1String("id")) id = value;
  else if (key == QLatin1String("method")) method = value;
  else if (key == QLatin1String("pageno")) pageNo = LeadingNumber(value);
  else if (key == QLatin1String("order")) order = LeadingNumber(value);
  else if (key == QLatin1String("pagesize")) pageSize = LeadingNumber(value);
  else if (key == QLatin1String("keyword")) keyword = value;
  else if (key == QLatin1String("total")) total = LeadingNumber(value);
  else if (key == QLatin1String("star")) star = LeadingNumber(value);
}

PageLink ParsePageLink(const QString& address) {
  PageLink link;
  QString text = address.mid(QStringView(kPageLinkScheme).size());
  link.startsWithPlay = text.startsWith(kPlayGroup);
  PageLinkGroup group;
  while (text.contains(u'}')) {
    const qsizetype before = text.size();
    // Group end: a "}" followed by the next group, or by less than four characters.
    if (text.startsWith(u'}') && ((text.size() > 1 && text[1] == u'{') || text.size() < 5)) {
      text.remove(0, 1);
      link.groups.push_back(group);
      group = PageLinkGroup();
    }
    if (text.startsWith(kPlayGroup)) {
      text.remove(0, kPlayGroup.size());
      group.kind = kPageActionPlay;
    } else if (text.startsWith(kAddGroup)) {
      text.remove(0, kAddGroup.size());
      group.kind = kPageActionAdd;
    }
    // The next pair ends at the first "^", or at the group's "}" when that comes first.
    const qsizetype caret = text.indexOf(u'^');
    const qsizetype brace = text.indexOf(u'}', 1);
    QString pair;
    if (caret >= 0 && brace >= 0 && caret > brace) {
      pair = text.left(brace);
      text = text.mid(brace);
    } else if (caret >= 0) {
      pair = text.left(caret);
      text = text.mid(caret + 1);
    } else if (!text.isEmpty() && !text.startsWith(u'}') && brace >= 0) {
      pair = text.left(text.size() - 1);
      text = text.mid(brace);
    }
    if (!pair.isEmpty()) group.fields.SetPair(CleanLinkPair(pair));
    // Text outside the grammar (a "}" that neither ends a group nor comes last) ends the parse.
    if (text.size() == before) break;
  }
  return link;
}

PageSongFields ParsePageSongText(const QString& text) {
  PageSongFields fields;
  for (const QString& pair : text.split(u'^'))
    if (!pair.isEmpty()) fields.SetPair(pair);
  return fields;
}

bool IsPageSongAddress(const QString& url) {
  const QUrl parsed(url, QUrl::TolerantMode);
  return parsed.isValid() && !parsed.host().isEmpty() && PlaySourceOf(url) != PlaySource::LocalFile;
}
