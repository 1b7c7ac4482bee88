#pragma once
// An update the stand-in service offers: the update reply of the method "update" (ValidType 2,
// or 3 for a required one; the new version and the list's address), the update list "/update/Update.txt" in the ANSI
// code page, and each entry's file at "/update/<n>/<name>"; every file with its publisher
// signature beside it ("<address>.sig", 64 bytes) made with the secret key given, of the
// list's statement or of the entry's (its bytes, the version, its folder and name).

#include <string>
#include <vector>

namespace standin {

class StandinServer;

enum class Signature { Valid, Missing, Wrong };

struct UpdateEntry {
  int type = 0;              // 1 copy and register, 2 folder archive, 3 delete, other copy
  std::string name;          // UTF-8; ANSI in the list
  std::string folder;        // subfolder with '\', UTF-8
  std::string bytes;         // what is served (nothing for a type-3 entry)
  long long listedSize = -1;  // the size the list states; -1: the size of `bytes`
  Signature signature = Signature::Valid;
  std::string query;  // follows the entry's address in the list ("?rev=2")
};

struct UpdatePackage {
  std::string version = "2.0";
  std::vector<UpdateEntry> entries;
  Signature listSignature = Signature::Valid;
  bool required = false;  // the list carries the publisher's mark of a required update
};

// The list's address under `baseUrl`.
std::string UpdateListUrl(const std::string& baseUrl);
// The text of "Update.txt" (UTF-8; served in the ANSI code page).
std::string UpdateListText(const UpdatePackage& package, const std::string& baseUrl);
// Serves the package; `secretKey` is a libsodium signing key (64 bytes). A later call replaces
// the list and the reply. False when the key is not a signing key.
bool ServeUpdate(StandinServer& server, const UpdatePackage& package, const std::string& secretKey);

}  // namespace standin
