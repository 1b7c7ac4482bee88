#pragma once
// The containers the library, the nodes and the builders share. Keys compare
// case-sensitively; entries are plain pointers (no references are held by a container).

#include <QString>
#include <map>
#include <vector>

class IMedia;
class IVTNode;

using MediaList = std::vector<IMedia*>;
using MediaMap = std::map<QString, IMedia*>;
using NodeList = std::vector<IVTNode*>;
using NodeMap = std::map<QString, IVTNode*>;
