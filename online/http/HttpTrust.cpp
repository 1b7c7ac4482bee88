#include "online/http/HttpTrust.h"

#include <mutex>

namespace {
std::mutex g_trustLock;
QString g_caFile;
}  // namespace

void SetHttpTrustedCaFile(const QString& path) {
  std::lock_guard<std::mutex> hold(g_trustLock);
  g_caFile = path;
}

QString HttpTrustedCaFile() {
  std::lock_guard<std::mutex> hold(g_trustLock);
  return g_caFile;
}
