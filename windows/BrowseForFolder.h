#pragma once
// The folder picker of the add-folder command, the settings page and the first-run dialog.
// User-interface thread.

#include <QString>

class CWnd;

// Shows the folder picker owned by `owner` with `title`, for file-system folders only, with
// `path` selected when it opens. 1 and the chosen folder's path in `path` when one was chosen;
// 0 and `path` unchanged otherwise.
int BrowseForFolder(CWnd* owner, const QString& title, QString& path);
