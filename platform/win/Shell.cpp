/*
 * Opens a file, folder or address, or starts a program, and codes the outcome as a Win32 HINSTANCE
 * value. ShellExecute checks in a fixed order: verb, explorer command, address, then local path,
 * and the first case that applies decides the result.
 */
#include "platform/win/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

HINSTANCE Result(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }
HINSTANCE Done() { return Result(33); }

bool IsAddress(const QString& file) {
  const QUrl url(file);
  // A drive letter as in "C:/notes.txt" parses as a one-letter scheme, hence the length test; an
  // existing file wins over an address reading.
  return url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(file);
}

bool AllowedScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

}  // namespace

namespace win {

BOOL ShowInFolder(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return FALSE;
  // absolutePath is the parent folder, also when path itself names a folder.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath())) ? TRUE : FALSE;
}

}  // namespace win

HINSTANCE ShellExecute(HWND, const QString& verb, const QString& file, const QString& parameters,
                       const QString& directory, int) {
  if (!verb.isEmpty() && verb != QLatin1String("open") && verb != QLatin1String("explore")) {
    return Result(SE_ERR_NOASSOC);
  }
  if (file.compare(QLatin1String("explorer"), Qt::CaseInsensitive) == 0 ||
      file.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0) {
    QString target = parameters.trimmed();
    if (target.startsWith(QLatin1String("/select,"), Qt::CaseInsensitive)) {
      // The 8 characters skipped are "/select,"; what follows is the path.
      return win::ShowInFolder(target.mid(8).trimmed()) ? Done() : Result(SE_ERR_FNF);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target)) ? Done() : Result(SE_ERR_FNF);
  }
  if (file.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || IsAddress(file)) {
    const QUrl url = IsAddress(file) ? QUrl(file) : QUrl(QStringLiteral("http://") + file);
    if (!AllowedScheme(url.scheme().toLower())) return Result(SE_ERR_NOASSOC);
    return QDesktopServices::openUrl(url) ? Done() : Result(SE_ERR_NOASSOC);
  }
  const QFileInfo info(file);
  if (!info.exists()) return Result(SE_ERR_FNF);
  // Folders usually carry execute permission on Unix, so without isFile they would be started as
  // programs.
  if (info.isFile() && info.isExecutable()) {
    // Without a directory the program starts in its own folder.
    const QString folder = directory.isEmpty() ? info.absolutePath() : directory;
    return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters), folder)
               ? Done()
               : Result(SE_ERR_ACCESSDENIED);
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? Done() : Result(SE_ERR_NOASSOC);
}
