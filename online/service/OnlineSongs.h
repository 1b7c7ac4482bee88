#pragma once
// The songs of a cloud play list or of the random-songs node as the service sends them, and
// the report that hands them to the controller (WM_VT_ONLINE_SONGS).

#include <map>
#include <vector>

class IMedia;
class IVTNode;

// Songs by the number their service id starts with, in ascending order of that number. The map
// holds the one reference of each song: a song that another one with the same number replaces
// is released then, and those still held when the map goes are released with it. Whoever takes
// songs out with TakeAll takes their references over. One thread at a time.
class OnlineSongMap {
 public:
  OnlineSongMap() = default;
  ~OnlineSongMap();
  OnlineSongMap(const OnlineSongMap&) = delete;
  OnlineSongMap& operator=(const OnlineSongMap&) = delete;

  // Takes over the caller's reference of `song` (nothing for nullptr).
  void Put(int key, IMedia* song);
  // The songs held; no references move.
  const std::map<int, IMedia*>& Songs() const { return m_songs; }
  bool IsEmpty() const { return m_songs.empty(); }
  // Every song with its reference, in ascending key order; the map is empty afterwards.
  std::vector<IMedia*> TakeAll();

 private:
  std::map<int, IMedia*> m_songs;
};

// The actions of WM_VT_ONLINE_SONGS.
inline constexpr int kOnlineSongsClear = 201;  // release the songs of the node's list and empty it
inline constexpr int kOnlineSongsFill = 202;   // put the songs of pSongs into the node's list

// lParam of WM_VT_ONLINE_SONGS (wParam 0), sent by tasks 6 and 18 to the controller's window.
// It lives on the sending task's stack and is valid while the handler runs.
//
// The controller's handler (CMainDlg::OnFillNetList), on the user-interface thread:
// - checks that pNode is still a node of the library (IsLibraryNode, under the library lock):
//   the user may have deleted the list since the task began;
// - 201: releases every song of the node's list and empties it;
// - 202: takes the songs with pSongs->TakeAll() and inserts each, in that (ascending) order,
//   at the front of the node's list, which keeps their references. Songs it leaves in the map
//   are released by the task after the send.
struct OnlineSongsReport {
  int nCode = 0;
  IVTNode* pNode = nullptr;
  OnlineSongMap* pSongs = nullptr;  // nullptr with 201
};
