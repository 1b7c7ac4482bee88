#pragma once
// The desktop's side of file-type associations (freedesktop.org "mimeapps.list" and
// desktop entries), which HKEY_CLASSES_ROOT stands on. Only the user's own files are
// written: $XDG_CONFIG_HOME/mimeapps.list and $XDG_DATA_HOME/applications/<id>.desktop.
//
// Any thread; every function reads the environment's folders at each call.

#include <QString>
#include <QStringList>

namespace os {

// The MIME type the desktop gives files of `extension` (".mp3" -> "audio/mpeg"); empty
// when the extension is unknown.
QString MimeTypeOfExtension(const QString& extension);

// Whether `id` can name a desktop entry of ours: letters, digits, '_', '-' and '.', not
// starting with '.' or a digit. Anything else is refused, so an id never makes a path.
bool IsDesktopEntryId(const QString& id);

// The user's default application for `mimeType` (desktop id without ".desktop"), looked up
// as the desktop does; empty when none is set or the one set is not installed.
QString DefaultApplication(const QString& mimeType);

// Makes "<id>.desktop" the user's default for `mimeType` (other choices stay behind it as
// fallbacks) in $XDG_CONFIG_HOME/mimeapps.list, and in the desktop-specific lists there
// that would override it. Returns false when `id` is refused or a list cannot be written.
bool SetDefaultApplication(const QString& mimeType, const QString& id);

struct FileTypeEntry {
  QString id;         // desktop id without ".desktop"
  QString name;       // the type's display name
  QString icon;       // a Windows icon location, "path,index"
  QString command;    // a Windows command line with "%1" for the file
  QStringList mimeTypes;
};

// Writes $XDG_DATA_HOME/applications/<id>.desktop for the type. Returns false when the id is
// refused, the command is empty or the file cannot be written.
bool WriteDesktopEntry(const FileTypeEntry& entry);

// The desktop entry's Exec value (escaped as the key file stores it) for a Windows command
// line: arguments split as Windows splits them, "%1" and "%L" become %f, "%*" becomes %F.
QString DesktopExecFromCommand(const QString& command);

}  // namespace os
