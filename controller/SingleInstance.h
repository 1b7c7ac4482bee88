#pragma once
// The hand-over from a second start of the player to the running one: the second start
// writes its command-line files into "file.xml" in the user's private temporary folder and
// sends WM_VT_OPEN_FILES (only when it has files) and WM_VT_SHOW_MAIN to the running
// controller's window, found by its title; the running player reads the file.
//
// "file.xml": declaration version "1.0", encoding "gb2312", standalone "yes"; root "body"
// with one "file" element per argument, in command-line order, its attribute "name" the
// argument in the ANSI code page. The file is never deleted. Any thread.

#include <QString>
#include <QStringList>
#include <optional>

// The hand-over file's path; empty when the user has no private temporary folder.
QString HandoverFilePath();

// Writes the file, replacing an earlier one. False when it could not be written.
bool WriteHandoverFile(const QString& path, const QStringList& files);
// The names of the file's "file" elements in document order (a missing attribute gives an
// empty name); nullopt when the file cannot be read or parsed.
std::optional<QStringList> ReadHandoverFile(const QString& path);

// A second start's part (`files` are its arguments after the program): writes the file,
// finds the running player's window and sends it the two messages. It returns once they are
// handled: the messages are sent, so the running player has read the file by then, and nothing
// is left for this start to wait for. Without a running window nothing is sent; the file stays
// written.
void HandOverToRunningPlayer(const QStringList& files);
