#pragma once
// The user's own play lists of a tree file that was put aside as damaged: what of them its
// rows still give, read as far as SQLite can read them (of a file cut short, too), for the tree
// built anew. The kept file is read through a copy and stays as it is.

#include <QString>
#include <QStringList>
#include <vector>

struct SalvagedList {
  // The list's TreeNode row.
  QString id, name, condition;
  int edit = 0, type = 0, iconId = 0;
  // The Gids of its TreeList rows, in the order they were put in.
  QStringList gids;
};

// The play lists (node type -1) directly below a top-level node of the file at `path`, in
// table order; nothing for a file that holds none that reads. `failure` receives why the kept
// file could not be read now (CKeptFileReader), SQLITE_OK otherwise.
std::vector<SalvagedList> SalvageUserLists(const QString& path, int* failure);
