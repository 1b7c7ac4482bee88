#pragma once
// Runs the OS layer's test helper as a second process of this user.

#include <QByteArray>
#include <QStringList>

struct HelperResult {
  int exitCode = -1;    // -1 when it could not be started or did not end in time
  QByteArray output;    // its stdout
};

// Runs the helper with `arguments` and waits at most `timeoutMs` for it to end.
HelperResult RunHelper(const QStringList& arguments, int timeoutMs = 20000);
// The helper's path, for tests that start it themselves.
QString HelperPath();
