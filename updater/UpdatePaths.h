#pragma once
// Names and folders that the update list and the folder archive give, and where they lead.
// They are written with '\' (the publisher's separator) or '/'; both separate.

#include <QString>

// A path that stays inside the folder it is joined to: not absolute, no drive letter, no ".."
// component, no zero character. The empty path (the folder itself) is contained.
bool IsContainedPath(const QString& path);

// One file name: contained, not empty, not "." or "..", and without a separator.
bool IsPlainFileName(const QString& name);

// `base` (no trailing '/') joined with a contained relative path, its separators made '/';
// an empty relative path gives `base`.
QString JoinUnder(const QString& base, const QString& relative);
