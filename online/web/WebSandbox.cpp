#include "online/web/WebSandbox.h"

#include <QtGlobal>
#include <unistd.h>

void PrepareWebSandbox() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
