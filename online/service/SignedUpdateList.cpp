#include "online/service/SignedUpdateList.h"

#include "core/Trace.h"
#include "core/UpdateListReader.h"
#include "core/UpdateSignature.h"
#include "core/UpdateVersion.h"
#include "core/VTConf.h"
#include "online/http/HttpFileGet.h"
#include "online/http/HttpLimits.h"

namespace {

HttpFileGetOptions ListOptions(qint64 maxBytes) {
  HttpFileGetOptions options;
  options.userAgent = "Sonvia";
  options.maxBytes = maxBytes;
  options.totalTimeoutMs = GetHttpLimits().downloadTimeoutMs;
  return options;
}

}  // namespace

bool IsSignedNewerUpdateList(const QString& address, const QString& installedVersion) {
  const QByteArray key = ReadPublisherKey(GetModuleFolder() + QStringLiteral("/Info.ini"));
  QByteArray list, signature;
  if (key.isEmpty() ||
      HttpGetBytes(address, ListOptions(kMaxUpdateListBytes), {}, list) != HttpFileGetResult::Complete ||
      HttpGetBytes(UpdateSignatureUrl(address), ListOptions(kUpdateSignatureBytes), {}, signature) !=
          HttpFileGetResult::Complete ||
      !VerifyUpdateList(list, signature, key)) {
    TraceW("update list %ls: no publisher's signature", qUtf16Printable(address));
    return false;
  }
  CUpdateListReader reader;
  reader.Load(list);
  const QString version = reader.ReadVersion();
  if (CompareUpdateVersion(version, installedVersion) != UpdateVersionOrder::Newer) {
    TraceW("update list %ls: version %ls is no update of %ls", qUtf16Printable(address), qUtf16Printable(version),
           qUtf16Printable(installedVersion));
    return false;
  }
  return true;
}
