#pragma once
// The containers the library, the nodes and the builders share. Keys compare
// case-sensitively; entries are plain pointers (no references are held by a container).
// Songs by key are hashed: a library's worth is filed at every start, and a walk that needs
// an order sorts the keys itself.

#include <QString>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

class IMedia;
class IVTNode;

using MediaList = std::vector<IMedia*>;
// The standard library's hash of the text's UTF-16 units: several times cheaper than Qt's
// seeded one, and the keys are the library's own.
struct TextHash {
  std::size_t operator()(const QString& text) const noexcept {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    return std::hash<std::u16string_view>()(units);
  }
};

using MediaMap = std::unordered_map<QString, IMedia*, TextHash>;
using NodeList = std::vector<IVTNode*>;
using NodeMap = std::map<QString, IVTNode*>;
