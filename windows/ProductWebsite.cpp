#include "windows/ProductWebsite.h"

#include "core/VTConf.h"
#include "platform/win/Shell.h"

QString ProductWebsiteUrl() { return CVTConf::GetInstance()->GetServerUrl(QStringLiteral("website")); }

void OpenProductWebsite(HWND owner, int nShowCmd) {
  const QString url = ProductWebsiteUrl();
  if (url.isEmpty()) return;
  ::ShellExecuteW(owner, QStringLiteral("open"), url, QString(), QString(), nShowCmd);
}
