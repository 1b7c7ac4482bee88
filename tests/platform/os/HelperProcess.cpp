/*
 * Starts the helper program, collects its exit code and stdout within a time limit, and lets its
 * stderr through to the test's own output.
 */
#include "HelperProcess.h"

#include <QProcess>

QString HelperPath() { return QStringLiteral(OS_TEST_HELPER); }

HelperResult RunHelper(const QStringList& arguments, int timeoutMs) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(HelperPath(), arguments);
  HelperResult result;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Reaps the killed process; the result keeps exitCode -1 and empty output.
    process.waitForFinished(2000);
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = process.readAllStandardOutput();
  return result;
}
