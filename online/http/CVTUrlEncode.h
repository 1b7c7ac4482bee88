#pragma once
// The percent-encoder for form and query values. The caller chooses the bytes: UTF-8 for
// service requests, the ANSI code page for log records and upload query values.

#include <QByteArray>

class CVTUrlEncode {
 public:
  virtual ~CVTUrlEncode() = default;

  // ASCII letters and digits are copied; every other byte becomes '%' and two upper-case hex
  // digits. The output is at most three bytes per input byte; empty input gives empty output.
  QByteArray Encode(const QByteArray& bytes) const;
};
