#include "UpdatePackage.h"

#include "StandinServer.h"
#include "core/UpdateSignature.h"
#include "platform/text/AnsiText.h"

namespace standin {

namespace {

QByteArray Digest(const std::string& bytes) { return UpdateDigest(QByteArray::fromStdString(bytes)); }

std::string EntryPath(size_t index, const UpdateEntry& entry) {
  return "/update/" + std::to_string(index + 1) + "/" + entry.name;
}

// Serves `bytes` at `path` and the signature of `statement` (or none, or a wrong one) at
// `path` + ".sig".
void ServeSigned(StandinServer& server, const std::string& path, const std::string& bytes, Signature signature,
                 const QByteArray& statement, const std::string& secretKey) {
  server.SetFile(path, bytes);
  // The explicit 404 also replaces an endpoint that an earlier call put at this address.
  if (signature == Signature::Missing) {
    server.AddEndpoint(path + ".sig", [](const RecordedRequest&) { return Reply::Text("not found", 404); });
    return;
  }
  std::string signed_ = SignUpdateStatement(statement, QByteArray::fromStdString(secretKey)).toStdString();
  // Flipping the lowest bit of the first byte keeps the length, so the signature is well formed
  // but does not verify.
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
    // Zero counts as a stated size; only a negative value falls back to the real one, so a list
    // can deliberately disagree with the file.
    const long long size = entry.listedSize >= 0 ? entry.listedSize : static_cast<long long>(entry.bytes.size());
    // The query appears only in the listed address: entry 0 named "a.txt" with "?rev=2" is listed
    // as ".../update/1/a.txt?rev=2" but registered as "/update/1/a.txt".
    list += "\r\n[file" + std::to_string(i + 1) + "]\r\ntype=" + std::to_string(entry.type) + "\r\nname=" + entry.name +
            "\r\nurl=" + baseUrl + EntryPath(i, entry) + entry.query + "\r\nfolder=" + entry.folder + "\r\nsize=" +
            std::to_string(size) + "\r\n";
  }
  if (package.required) list += "required=1\r\n";
  return list;
}

bool ServeUpdate(StandinServer& server, const UpdatePackage& package, const std::string& secretKey) {
  // Checked before anything is registered, so a refused key leaves the server as it was.
  if (secretKey.size() != static_cast<size_t>(kUpdateSecretKeyBytes)) return false;
  const std::string base = server.BaseUrl();
  for (size_t i = 0; i < package.entries.size(); ++i) {
    const UpdateEntry& entry = package.entries[i];
    // A deletion has nothing to download, yet it keeps its number in the list, so later entries
    // still match their paths.
    if (entry.type == 3) continue;
    const QByteArray statement = UpdateEntryStatement(QString::fromStdString(package.version),
                                                      QString::fromStdString(entry.folder),
                                                      QString::fromStdString(entry.name), Digest(entry.bytes));
    ServeSigned(server, EntryPath(i, entry), entry.bytes, entry.signature, statement, secretKey);
  }
  // Converted before the digest is taken, since the signature must cover the exact bytes served.
  const std::string list = text::ToAnsi(QString::fromStdString(UpdateListText(package, base))).toStdString();
  ServeSigned(server, "/update/Update.txt", list, package.listSignature, UpdateListStatement(Digest(list)), secretKey);
  // Set last, so the update is announced only once the list and files can be fetched.
  server.SetMethodReply("update", Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<o>\r\n"
                                             "    <result>1</result>\r\n    <LastVersion>" +
                                             package.version + "</LastVersion>\r\n    <Address>" +
                                             UpdateListUrl(base) + "</Address>\r\n"
                                             "    <ValidType>" + (package.required ? "3" : "2") +
                                             "</ValidType>\r\n</o>\r\n"));
  return true;
}

}  // namespace standin
