#include "UpdatePackage.h"

#include "StandinServer.h"
#include "platform/text/AnsiText.h"

#include <sodium.h>

namespace standin {

namespace {

std::string SignBytes(const std::string& bytes, const std::string& secretKey) {
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       reinterpret_cast<const unsigned char*>(secretKey.data()));
  return signature;
}

std::string EntryPath(size_t index, const UpdateEntry& entry) {
  return "/update/" + std::to_string(index + 1) + "/" + entry.name;
}

// Serves `bytes` at `path` and their signature (or none, or a wrong one) at `path` + ".sig".
void ServeSigned(StandinServer& server, const std::string& path, const std::string& bytes, Signature signature,
                 const std::string& secretKey) {
  server.SetFile(path, bytes);
  if (signature == Signature::Missing) {
    server.AddEndpoint(path + ".sig", [](const RecordedRequest&) { return Reply::Text("not found", 404); });
    return;
  }
  std::string signed_ = SignBytes(bytes, secretKey);
  if (signature == Signature::Wrong) signed_[0] = static_cast<char>(signed_[0] ^ 0x01);
  server.SetFile(path + ".sig", signed_);
}

}  // namespace

std::string UpdateListUrl(const std::string& baseUrl) { return baseUrl + "/update/Update.txt"; }

std::string UpdateListText(const UpdatePackage& package, const std::string& baseUrl) {
  std::string list = "[update]=stand-in\r\nversion=" + package.version + "\r\ncount=" +
                     std::to_string(package.entries.size()) + "\r\n";
  for (size_t i = 0; i < package.entries.size(); ++i) {
    const UpdateEntry& entry = package.entries[i];
    const long long size = entry.listedSize >= 0 ? entry.listedSize : static_cast<long long>(entry.bytes.size());
    list += "\r\n[file" + std::to_string(i + 1) + "]\r\ntype=" + std::to_string(entry.type) + "\r\nname=" + entry.name +
            "\r\nurl=" + baseUrl + EntryPath(i, entry) + "\r\nfolder=" + entry.folder + "\r\nsize=" +
            std::to_string(size) + "\r\n";
  }
  return list;
}

bool ServeUpdate(StandinServer& server, const UpdatePackage& package, const std::string& secretKey) {
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return false;
  const std::string base = server.BaseUrl();
  for (size_t i = 0; i < package.entries.size(); ++i) {
    const UpdateEntry& entry = package.entries[i];
    if (entry.type != 3) ServeSigned(server, EntryPath(i, entry), entry.bytes, entry.signature, secretKey);
  }
  const QByteArray list = text::ToAnsi(QString::fromStdString(UpdateListText(package, base)));
  ServeSigned(server, "/update/Update.txt", list.toStdString(), package.listSignature, secretKey);
  server.SetMethodReply("update", Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<o>\r\n"
                                             "    <result>1</result>\r\n    <LastVersion>" +
                                             package.version + "</LastVersion>\r\n    <Address>" +
                                             UpdateListUrl(base) + "</Address>\r\n"
                                             "    <ValidType>2</ValidType>\r\n</o>\r\n"));
  return true;
}

}  // namespace standin
