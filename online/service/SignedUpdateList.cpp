/*
 * Decides whether an update list may be offered, in a fixed order: read the key, fetch the list
 * and its signature, verify, and only then read the version and the required mark. Each failed
 * step ends the check through Refused, which leaves the version empty and the mark false. Nothing
 * from the list reaches the result before the signature has been verified.
 */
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
  // Applies to each fetch separately, so the list and the signature can together take up to twice
  // this time.
  options.totalTimeoutMs = GetHttpLimits().downloadTimeoutMs;
  return options;
}

// Traces the reason and returns a result that carries only the verdict.
CheckedUpdateList Refused(UpdateListVerdict verdict, const QString& address, const char* why) {
  TraceW("update list %ls: %s", qUtf16Printable(address), why);
  CheckedUpdateList checked;
  checked.verdict = verdict;
  return checked;
}

}  // namespace

CheckedUpdateList CheckUpdateList(const QString& address, const QString& installedVersion) {
  const QByteArray key = ReadPublisherKey(GetModuleFolder() + QStringLiteral("/Info.ini"));
  // Checked before any request, so an installation without a key causes no network traffic.
  if (key.isEmpty()) return Refused(UpdateListVerdict::NoKey, address, "no publisher's key installed");
  QByteArray list, signature;
  // The tests stop at the first failure: an empty address sends nothing, and the signature is not
  // requested when the list did not arrive complete.
  if (address.isEmpty() ||
      HttpGetBytes(address, ListOptions(kMaxUpdateListBytes), {}, list) != HttpFileGetResult::Complete ||
      HttpGetBytes(UpdateSignatureUrl(address), ListOptions(kUpdateSignatureBytes), {}, signature) !=
          HttpFileGetResult::Complete) {
    return Refused(UpdateListVerdict::NotReached, address, "not fetched");
  }
  // Verifies the bytes as received; the same bytes are parsed below, so what was signed is what is
  // read.
  if (!VerifyUpdateList(list, signature, key)) {
    return Refused(UpdateListVerdict::NotSigned, address, "no publisher's signature");
  }
  const UpdateListSummary summary = SummarizeUpdateList(list);
  CheckedUpdateList checked;
  checked.version = summary.version;
  // Copied for every verified list, even one that is not newer, so a caller must look at the
  // verdict before acting on it.
  checked.required = summary.required;
  switch (CompareUpdateVersion(summary.version, installedVersion)) {
    // Returns at once because the trace below is only for versions that are not installed.
    case UpdateVersionOrder::Newer: checked.verdict = UpdateListVerdict::Installable; return checked;
    case UpdateVersionOrder::NotNewer: checked.verdict = UpdateListVerdict::NotNewer; break;
    case UpdateVersionOrder::Invalid: checked.verdict = UpdateListVerdict::InvalidVersion; break;
  }
  TraceW("update list %ls: version %ls is no update of %ls", qUtf16Printable(address), qUtf16Printable(summary.version),
         qUtf16Printable(installedVersion));
  return checked;
}
