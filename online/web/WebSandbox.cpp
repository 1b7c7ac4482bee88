#include "online/web/WebSandbox.h"

#include <QByteArray>
#include <unistd.h>

void PrepareWebSandbox() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
