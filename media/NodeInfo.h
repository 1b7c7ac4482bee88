#pragma once
// The two records every tree node owns. The library creates and frees them and otherwise
// carries their fields unchanged; the tree loaders, the controller and the service layer
// read and write the fields named here.

#include "core/UIText.h"

#include <QString>

// List information.
struct NodeInfo {
  int Number = 0;
  // Texts[2] is the list's description, Texts[4] a copy of the node's name (set by the
  // default-tree loader and on rename), Texts[8] "0" for top-level nodes of the default tree.
  QString Texts[20] = {
      QString(), QString(), g_UIText.DefaultListDescription.Str(), QString(), QString(),
      QString(), QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("0"),
      QStringLiteral("-1"), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
      QStringLiteral("0"), QString(), QString(), QString(), QString()};
  int RowWritten = 1;  // the node's tree-database row has been written; never cleared

  QString& Name() { return Texts[4]; }
};

// A cloud list's play-group information, filled and read by the service layer.
struct NodeGroupInfo {
  int GroupId = -1;  // the service's play-group id; -1 while the node is bound to none
  int Numbers[4] = {-1, 0, 0, 0};
  // Texts[0] is the group id as text ("-1" while unbound), Texts[1] the group's name.
  QString Texts[5] = {QStringLiteral("-1"), QString(), QString(), QString(), QString()};
  int Idle = 1;  // cleared while a fetch of the group's songs runs
};
