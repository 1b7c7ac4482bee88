#include "online/web/WebEngineEnvironment.h"

#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

void PrepareWebEngineEnvironment() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
  // The engine's value for the graphics driver's texture compression, as it sets it itself.
  if (!qEnvironmentVariableIsSet("force_s3tc_enable")) qputenv("force_s3tc_enable", QByteArrayLiteral("true"));
}
