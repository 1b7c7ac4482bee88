#pragma once
// What the logs sent to the log address share: the time and field texts of their records,
// the address and the post. Any thread.

#include <QDateTime>
#include <QString>

class CVTCINet;

// The local date and time as the logs write it: "%u-%02u-%02u %02u:%02u:%02u" (the year
// unpadded).
QString LogTimeText(const QDateTime& when);

// A text as one field of a tab-separated record: tabs, CR and LF become blanks, so that no
// value can split the record into other fields or lines.
QString LogField(QString text);

// The log address: the "logserverurl" address of "server.xml", empty when none is configured.
QString LogServerUrl();

// Posts a form body to the log address through `net`; the reply is ignored. 1 when a reply
// came, 0 otherwise (CVTServiceClient::PostRequest).
int PostToLogAddress(CVTCINet& net, const QString& url, const QString& body);
