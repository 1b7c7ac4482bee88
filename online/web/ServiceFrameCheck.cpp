#include "online/web/ServiceFrameCheck.h"

#include "core/Trace.h"
#include "online/web/ServicePages.h"

void CServiceFrameCheck::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
  if (type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame && type != QWebEngineUrlRequestInfo::ResourceTypeObject)
    return;
  if (!IsServicePage(info.requestUrl()) || IsServicePage(info.initiator())) return;
  const QString starter = WebOrigin(info.initiator());
  TraceW("service page below a page of another origin not run: %ls (a frame's navigation to it, started by %ls, "
         "blocked)",
         qUtf16Printable(info.requestUrl().toString(QUrl::RemoveQuery | QUrl::RemoveFragment)),
         qUtf16Printable(starter.isEmpty() ? QStringLiteral("a document without an origin") : starter));
  info.block(true);
}
