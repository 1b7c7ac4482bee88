/*
 * Registers programs as handlers of file types on a freedesktop desktop, starting from
 * Windows-style commands and icon locations. WriteDesktopEntry translates these into a .desktop
 * file in the user's data folder; SetDefaultApplication then names that file in the user's
 * mimeapps lists, and DefaultApplication reads the choice back through the whole chain of lists.
 * Write the entry before asking for the default, because the lookup passes over desktop files that
 * are not installed. Settings are read from disk and the environment on each call.
 */
#include "platform/os/FileAssociation.h"

#include "platform/os/Folders.h"
#include "platform/os/IniText.h"
#include "platform/os/SafeWrite.h"
#include "platform/text/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace os {
namespace {

const QString kDefaultGroup = QStringLiteral("Default Applications");
const QString kAddedGroup = QStringLiteral("Added Associations");
const QString kDesktopSuffix = QStringLiteral(".desktop");

// Unlike Windows INI files, these files tell upper from lower case in group and key names.
IniSyntax KeyFileSyntax() { return IniSyntax{Qt::CaseSensitive, QStringLiteral("#"), QStringLiteral("\n")}; }

QStringList FolderList(const char* variable, const QString& fallback) {
  // An unset and an empty variable both give the fallback. Relative folders are dropped, as the
  // XDG base directory rules ask; if that leaves none, the fallback is not used.
  const QString value = qEnvironmentVariable(variable);
  QStringList folders;
  for (const QString& f : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(f)) folders.append(f);
  }
  return folders;
}

QStringList ConfigDirs() { return FolderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")); }
QStringList DataDirs() { return FolderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")); }

// Lower-case names of the current desktops, for "<desktop>-mimeapps.list".
QStringList CurrentDesktops() {
  QStringList names;
  for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    names.append(d.toLower());
  return names;
}

// The lists in the order the desktop consults them.
QStringList MimeAppsLists() {
  // The user's folders come before the system's, configuration before data, and in each folder the
  // desktop-specific lists before the general one. DefaultApplication takes the first usable hit,
  // so changing this order changes its answer.
  QStringList folders{XdgConfigHome()};
  folders += ConfigDirs();
  folders.append(XdgDataHome() + QStringLiteral("/applications"));
  for (const QString& d : DataDirs()) folders.append(d + QStringLiteral("/applications"));
  QStringList lists;
  for (const QString& folder : folders) {
    for (const QString& desktop : CurrentDesktops()) lists.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
    lists.append(folder + QStringLiteral("/mimeapps.list"));
  }
  return lists;
}

bool IsInstalled(const QString& desktopFile) {
  QStringList folders{XdgDataHome()};
  folders += DataDirs();
  for (const QString& folder : folders) {
    if (QFileInfo::exists(folder + QStringLiteral("/applications/") + desktopFile)) return true;
  }
  return false;
}

// A missing file gives an empty text with the same syntax, which lets SetDefaultApplication start
// a new list without a special case.
IniText ReadKeyFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return IniText(QString(), KeyFileSyntax());
  return IniText(text::FromUtf8(file.readAll()), KeyFileSyntax());
}

bool WriteKeyFile(const QString& path, const IniText& ini) {
  return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteFileAtomically(path, text::ToUtf8(ini.Text()));
}

// Puts `first` at the front of a ';'-separated list of desktop files.
QString WithFirst(const std::optional<QString>& list, const QString& first) {
  // An earlier mention of the same file is left out, so setting a default again does not grow the
  // list: "a.desktop;b.desktop;" with b.desktop first becomes "b.desktop;a.desktop;".
  QStringList items{first};
  if (list) {
    for (const QString& item : list->split(u';', Qt::SkipEmptyParts)) {
      if (item.trimmed() != first) items.append(item.trimmed());
    }
  }
  return items.join(u';') + u';';
}

// The escapes of a key file's string values.
QString EscapeValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (c == u' ' && i == 0) out += QStringLiteral("\\s");
    else out += c;
  }
  return out;
}

// Splits a command line as CommandLineToArgvW does: blanks separate arguments outside
// quotes; 2n backslashes before a quote give n and the quote toggles quoting, 2n+1 give n
// and a literal quote; other backslashes are literal.
QStringList SplitWindowsCommandLine(const QString& command) {
  QStringList args;
  QString current;
  bool inArg = false, quoted = false;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    if (!quoted && (c == u' ' || c == u'\t')) {
      if (inArg) args.append(current);
      current.clear();
      inArg = false;
      continue;
    }
    // Kept apart from the text in current, so that a pair of quotes with nothing between them
    // still counts as an empty argument.
    inArg = true;
    if (c == u'\\') {
      qsizetype n = 0;
      while (i < command.size() && command[i] == u'\\') ++n, ++i;
      // Three backslashes before a quote give one backslash and a literal quote; two give one
      // backslash and toggle quoting. i now stands on the quote, and the loop's own step passes
      // it.
      if (i < command.size() && command[i] == u'"') {
        current += QString(n / 2, u'\\');
        if (n % 2) current += u'"';
        else quoted = !quoted;
      } else {
        current += QString(n, u'\\');
        // The run ended one character too far; stepping back lets the loop handle that character,
        // which may be a blank that ends the argument.
        --i;
      }
    } else if (c == u'"') {
      quoted = !quoted;
    } else {
      current += c;
    }
  }
  // The last argument has no blank after it. An unclosed quote simply runs to the end of the line.
  if (inArg) args.append(current);
  return args;
}

QString ExecArgument(const QString& arg) {
  // The file placeholder must stay unquoted to work as a field code, so it is returned before the
  // quoting below. "%1" and "%L" stand for one file, "%*" for several.
  if (arg == QStringLiteral("%1") || arg.compare(QStringLiteral("%L"), Qt::CaseInsensitive) == 0) return QStringLiteral("%f");
  if (arg == QStringLiteral("%*")) return QStringLiteral("%F");
  QString literal = arg;
  // A '%' starts a field code in an Exec line, so a literal one is doubled.
  literal.replace(u'%', QStringLiteral("%%"));
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  const bool needsQuotes = literal.isEmpty() || std::any_of(literal.begin(), literal.end(), [](QChar c) { return reserved.contains(c); });
  if (!needsQuotes) return literal;
  QString quoted = QStringLiteral("\"");
  for (const QChar c : literal) {
    // Inside double quotes these four characters still need a backslash; the rest of the reserved
    // ones are covered by the quotes.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return quoted + u'"';
}

// A desktop icon for a Windows icon location: an image beside the program ("x.png" for
// "x,1"), the location itself when it is an image, else a generic audio icon.
QString DesktopIcon(const QString& location) {
  QString path = location;
  // The icon index is cut off first, so that in "\"/opt/app/x.exe\",1" the closing quote becomes
  // the last character and the pair can be removed.
  const qsizetype comma = path.lastIndexOf(u',');
  if (comma > 0) path.truncate(comma);
  path = path.trimmed();
  if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"') path = path.mid(1, path.size() - 2);
  const QFileInfo info(path);
  const QString beside = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".png");
  if (info.isAbsolute() && QFileInfo::exists(beside)) return beside;
  static const QStringList images{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("xpm")};
  if (info.isAbsolute() && images.contains(info.suffix().toLower()) && info.exists()) return path;
  return QStringLiteral("audio-x-generic");
}

}  // namespace

QString MimeTypeOfExtension(const QString& extension) {
  if (!extension.startsWith(u'.') || extension.size() < 2 || extension.contains(u'/')) return QString();
  // Matches by name alone, so no such file has to exist. The database's default type means that
  // nothing matched, and an empty text is returned for it.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension, QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type.name() : QString();
}

bool IsDesktopEntryId(const QString& id) {
  // The id becomes part of a file name, so neither '/' nor ".." may get into it.
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  return valid.match(id).hasMatch() && !id.contains(QStringLiteral(".."));
}

QString DefaultApplication(const QString& mimeType) {
  for (const QString& list : MimeAppsLists()) {
    const std::optional<QString> value = ReadKeyFile(list).Value(kDefaultGroup, mimeType);
    if (!value) continue;
    for (const QString& item : value->split(u';', Qt::SkipEmptyParts)) {
      const QString file = item.trimmed();
      // A program that was removed may still be listed; passing over it lets the next item, or the
      // next list, decide.
      if (file.endsWith(kDesktopSuffix) && IsInstalled(file)) return file.chopped(kDesktopSuffix.size());
    }
  }
  return QString();
}

bool SetDefaultApplication(const QString& mimeType, const QString& id) {
  // The type is written as a key, where '=' would end it early and a line break would split the
  // line.
  if (!IsDesktopEntryId(id) || mimeType.isEmpty() || mimeType.contains(u'=') || mimeType.contains(u'\n')) return false;
  const QString desktopFile = id + kDesktopSuffix;
  const QString main = XdgConfigHome() + QStringLiteral("/mimeapps.list");
  IniText ini = ReadKeyFile(main);
  ini.SetValue(kDefaultGroup, mimeType, WithFirst(ini.Value(kDefaultGroup, mimeType), desktopFile));
  // Also lists the program among those associated with the type, so that the default is a known
  // handler of it.
  ini.SetValue(kAddedGroup, mimeType, WithFirst(ini.Value(kAddedGroup, mimeType), desktopFile));
  if (!WriteKeyFile(main, ini)) return false;
  // A desktop-specific list beside it wins over it: put the choice there too where it has one.
  for (const QString& desktop : CurrentDesktops()) {
    const QString path = XdgConfigHome() + u'/' + desktop + QStringLiteral("-mimeapps.list");
    IniText specific = ReadKeyFile(path);
    const std::optional<QString> value = specific.Value(kDefaultGroup, mimeType);
    // A list that says nothing about this type lets the lookup go on to the main list, so it needs
    // no entry.
    if (!value) continue;
    specific.SetValue(kDefaultGroup, mimeType, WithFirst(value, desktopFile));
    if (!WriteKeyFile(path, specific)) return false;
  }
  return true;
}

bool WriteDesktopEntry(const FileTypeEntry& entry) {
  if (!IsDesktopEntryId(entry.id) || entry.command.trimmed().isEmpty()) return false;
  QString mimeTypes;
  for (const QString& type : entry.mimeTypes) mimeTypes += type + u';';
  // All four values go into one arg() call, which fills the places in a single pass: a "%2" inside
  // a name stays text. NoDisplay keeps the entry out of menus while it still serves as a handler.
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Version=1.0\n"
                           "Name=%1\n"
                           "Exec=%2\n"
                           "Icon=%3\n"
                           "MimeType=%4\n"
                           "NoDisplay=true\n"
                           "Terminal=false\n")
                           .arg(EscapeValue(entry.name.isEmpty() ? entry.id : entry.name),
                                DesktopExecFromCommand(entry.command), EscapeValue(DesktopIcon(entry.icon)),
                                EscapeValue(mimeTypes));
  const QString path = XdgDataHome() + QStringLiteral("/applications/") + entry.id + kDesktopSuffix;
  const QByteArray bytes = text::ToUtf8(text);
  // Written at every start: an entry that already reads so is not written (and synced) again.
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
  return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteFileAtomically(path, bytes);
}

QString DesktopExecFromCommand(const QString& command) {
  QStringList args;
  // For example, the command "\"/opt/my app/play\" \"%1\"" splits into two arguments without their
  // quotes and comes out as "\"/opt/my app/play\" %f".
  for (const QString& arg : SplitWindowsCommandLine(command)) args.append(ExecArgument(arg));
  // This is a second layer of escapes, on top of the quoting of each argument: a '$' that became
  // "\$" there is stored as "\\$", and a reader undoes the two layers in reverse order.
  return EscapeValue(args.join(u' '));
}

}  // namespace os
