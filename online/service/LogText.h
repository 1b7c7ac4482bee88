#pragma once
// Pieces of text shared by the log records sent to the log address.

#include <QDateTime>
#include <QString>

// The local date and time as the logs write it: "%u-%02u-%02u %02u:%02u:%02u" (the year
// unpadded).
QString LogTimeText(const QDateTime& when);

// A text as one field of a tab-separated record: tabs, CR and LF become blanks, so that no
// value can split the record into other fields or lines.
QString LogField(QString text);

// The log address: the "logserverurl" address of "server.xml", empty when none is configured.
QString LogServerUrl();
