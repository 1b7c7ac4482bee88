#pragma once
// The application object. A program derives one class from CWinApp, makes one global object
// of it, and its main() returns AfxWinMain(argc, argv):
//
//   class CMyApp : public CWinApp { BOOL InitInstance() override; };
//   CMyApp theApp;
//   int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain makes the Qt application and calls InitInstance. When it returns FALSE (a
// program whose main loop is a modal dialog run inside InitInstance), ExitInstance follows at
// once; otherwise Run handles messages until PostQuitMessage and then calls ExitInstance.
// Afterwards every window still open is destroyed and the worker threads are asked to stop
// and joined (10 seconds at most). Windows are laid out and drawn in pixels, as on Windows
// without display scaling: a scale the desktop asks for (QT_SCALE_FACTOR, a screen's DPI) is
// not applied, so the program shows at 100 % as a whole. User-interface thread only.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/win/Wnd.h"

namespace os {
class AppProfile;
}

class CWinApp : public CCmdTarget {
 public:
  // An empty name: the program's file name without extension.
  explicit CWinApp(const QString& appName = QString());
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Returns the program's exit code (the PostQuitMessage code by default).
  virtual int ExitInstance();
  virtual int Run();

  // The application's profile (os::AppProfile): after SetRegistryKey in the registry under
  // HKEY_CURRENT_USER\Software\<key>\<profile name>, before it in "<profile name>.ini" of the
  // user folder. The profile name is the application's name. SetRegistryKey belongs to the
  // start-up; the others work from any thread. Reads give the default when the entry is
  // missing or of the other type; writes return FALSE when the store cannot be written.
  void SetRegistryKey(const QString& lpszRegistryKey);
  UINT GetProfileInt(const QString& lpszSection, const QString& lpszEntry, int nDefault);
  BOOL WriteProfileInt(const QString& lpszSection, const QString& lpszEntry, int nValue);
  QString GetProfileString(const QString& lpszSection, const QString& lpszEntry,
                           const QString& lpszDefault = QString());
  BOOL WriteProfileString(const QString& lpszSection, const QString& lpszEntry, const QString& lpszValue);
  // A null value deletes the entry; a null entry deletes the section with its entries.
  BOOL WriteProfileString(const QString& lpszSection, const QString& lpszEntry, std::nullptr_t);
  BOOL WriteProfileString(const QString& lpszSection, std::nullptr_t, std::nullptr_t);

  // The program's cursor and icon resources by number, and the system's cursors (Cursors.h).
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(const QString& name) const;
  HICON LoadIcon(UINT id) const;

  CWnd* m_pMainWnd = nullptr;
  QString m_pszAppName;
  // The arguments after the program's path, as received, joined by blanks.
  QString m_lpCmdLine;
  QStringList m_arguments;  // the same, one entry per argument
  QString m_pszRegistryKey;  // empty until SetRegistryKey
  QString m_pszProfileName;

 private:
  os::AppProfile& Profile();

  std::mutex m_profileLock;
  std::unique_ptr<os::AppProfile> m_profile;  // made on first use
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
QString AfxGetAppName();
int AfxWinMain(int argc, char** argv);
