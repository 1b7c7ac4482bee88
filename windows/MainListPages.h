#pragma once
// The addresses of the service pages that the main window's tree and song list open. Each
// host is a "server.xml" entry: "webpageurl" (music space), "orderurl" (the order site),
// both falling back to the service host "serviceurl", which also serves the search page.
// Values that come from the user, the service or the login travel percent-encoded, so that
// they can never add fields to an address; while the service is reached over TLS, the session
// goes to "https://" addresses only. An empty text means that no host is configured.
//
// Threading: any thread (CVTConf::GetServerUrl).

#include <QString>

struct OnlineMenuItem;

// "/pc/tosongsroom.do?orgin=2&vuid=<session>" on the web host.
QString MusicSpacePageUrl(const QString& sessionId);
// "/metadata/enter.do?m=search&value=<text>" on the service host; the text as typed, its UTF-8
// percent-encoded.
QString SearchPageUrl(const QString& text);
// "/v5/action/secweborder/weborder2.do?cid=<service id>&pt=2&ca=&pid=" on the order site.
QString OrderPageUrl(const QString& serviceId);
// The entry's own address, followed by "?id=<session>" while a user is logged in.
QString MenuPageUrl(const OnlineMenuItem& item, const QString& sessionId);
// The local cloud-disk page of the program folder.
QString CloudDiskPageUrl(const QString& programFolder);
