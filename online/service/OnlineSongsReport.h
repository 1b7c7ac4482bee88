#pragma once
// The record of WM_VT_ONLINE_SONGS (lParam): what the group-songs and random-songs tasks send
// to the controller, first to empty a service list and then to fill it. The sender keeps the
// record; with kOnlineSongsFill the references of the map's songs pass to the node's list.

#include <map>

class IMedia;
class IVTNode;

// Song items by their place in the reply: the key order is the order of the songs.
using OnlineSongMap = std::map<int, IMedia*>;

inline constexpr int kOnlineSongsClear = 201;
inline constexpr int kOnlineSongsFill = 202;

struct OnlineSongsReport {
  int nAction = 0;             // kOnlineSongsClear or kOnlineSongsFill
  IVTNode* pNode = nullptr;    // the service list meant
  OnlineSongMap* pSongs = nullptr;  // with kOnlineSongsFill; may be null
};
