#pragma once
// Node types of the navigation tree: plain integers fixed by the default tree file and the
// code that tests them. Any other value behaves like a plain list.

enum NodeType : int {
  NODE_USER_PLAYLIST = -1,
  NODE_NO_BUILDER = -2,      // built without a list builder (the store's cloud-groups node)
  NODE_PLAYLISTS_ROOT = 0,   // top-level parent of the user's play lists
  NODE_SERVICE_LIST = 3,     // filled from service replies
  NODE_CONDITION_LIST = 4,   // takes songs by its Condition
  NODE_NEW_PLAYLIST = 5,     // the new-play-list entry
  NODE_CLOUD_ROOT = 20,      // top-level
  NODE_ALL_LOCAL = 21,       // all local songs
  NODE_URL_LIST = 22,        // network addresses
  NODE_GROUP_UNSAVED = 30,   // top-level group whose children the tree database does not keep
  NODE_GROUP_SAVED = 99,     // top-level group with saved children
  NODE_VIEW_KIND_FIRST = 51,  // 51 to 54: list kinds the main window tells apart
  NODE_VIEW_KIND_LAST = 54,
  NODE_SKIPPED_ABOVE = 101,  // types above this are skipped by the offer walk
};
