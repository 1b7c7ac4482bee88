#pragma once
// The song descriptions that service pages hand to the player: the groups of a "selfopt://"
// link and the song text of window.external.MPlay, each a list of "key|value" pairs. Pure
// text work, safe from any thread.

#include "online/service/ReplyFields.h"  // LeadingNumber, as the pages' numbers are read

#include <QString>
#include <vector>

// What a page asks for a song.
inline constexpr int kPageActionNone = -1;
inline constexpr int kPageActionPlay = 1;
inline constexpr int kPageActionAdd = 2;

struct PageSongFields {
  QString title;    // "song"
  QString artist;   // "artist"
  QString album;    // "album"
  QString url;      // "url": the song's network address
  QString id;       // "id": the service's content id
  QString method;   // "method": the page's kind, for the page log
  int pageNo = -1;  // "pageno"
  int order = -1;   // "order"
  int pageSize = -1;  // "pagesize"
  QString keyword;  // "keyword"
  int total = 0;    // "total"
  int star = 0;     // "star"

  // Stores one "key|value" pair (split at its first "|"). Keys match case-sensitively; a pair
  // without "|", an unknown key or the value "null" changes nothing; numbers read as _wtoi does.
  void SetPair(const QString& pair);
};

struct PageLinkGroup {
  int kind = kPageActionNone;
  PageSongFields fields;
};

struct PageLink {
  // The link's first group is a play group: the temporary list starts afresh.
  bool startsWithPlay = false;
  // The closed groups in link order.
  std::vector<PageLinkGroup> groups;
};

inline constexpr char16_t kPageLinkScheme[] = u"selfopt://";

// The groups of a link "selfopt://" group {group}, group = ("{play^" | "{add^") pair {"^" pair}
// "}". Before a pair is split, "<b>" and "</b>" are deleted and "%20" becomes a blank. Text
// outside the grammar ends the parse; a group that never closes is dropped.
PageLink ParsePageLink(const QString& address);

// The fields of MPlay's song text: pairs joined by "^", taken as they are.
PageSongFields ParsePageSongText(const QString& text);

// Whether a page's song address may become a song's network address: an address with a host
// that the playback core plays from the network ("http://", "https://" or "mms://", in small
// letters: PlaySourceOf). Anything else (local files, other schemes, a scheme in capitals that
// the core would take for a path) never reaches the library.
bool IsPageSongAddress(const QString& url);

