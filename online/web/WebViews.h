#pragma once
// The web views live in a module of their own, "libsonvia-web.so" in the program folder: Qt
// WebEngine and the libraries behind it are a good part of a start, and the main window shows
// before it needs a page. The program loads the module on a thread of its own once its main
// window has painted (CWebViewsLoad) and asks it for its page views and its login dialog through
// these interfaces; a page view's place in a window (CPageViewPlace) stands in for it until then.
//
// The module binds to the program's own classes (the windows, the configuration, the service)
// as they are in the program, which exports what the module uses (cmake/WebModule.cmake).
//
// Threading: user-interface thread only.

#include "platform/win/WinGeometry.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <memory>

class CDialog;
class CWnd;
class IVTWebHost;
class QWidget;

// A page view (CFixedHtmlView) as the program's windows use it.
class IPageView {
 public:
  virtual ~IPageView() = default;

  // Makes the view's window, a visible child `id` of `parent` at `rect`; false when the browser
  // could not be made.
  virtual bool MakeWindow(const RECT& rect, CWnd* parent, UINT id) = 0;
  virtual CWnd* Window() = 0;
  // CFixedHtmlView::SetHost.
  virtual void SetHost(IVTWebHost* host) = 0;
  // CFixedHtmlView::m_bThemedCss and m_nTheme, set as members (no page is loaded again).
  virtual void SetThemedCss(BOOL themed) = 0;
  virtual void SetThemeIndex(int theme) = 0;
  // CFixedHtmlView::NavigateThemed, SetTheme and CallScript.
  virtual void NavigateThemed(const QString& url, DWORD flags) = 0;
  virtual void SetTheme(int theme) = 0;
  virtual BOOL CallScript(const QString& name, const QString& argument) = 0;
  // CFixedHtmlView::m_strThemedUrl and GetLocationURL.
  virtual QString ThemedUrl() const = 0;
  virtual QString LocationUrl() const = 0;
  // The browser's widget (a QWebEngineView).
  virtual QWidget* Browser() const = 0;
};

// What the module makes.
class IWebViews {
 public:
  // What the browser needs before its first view: the page-link scheme. Called once, before
  // anything is made.
  virtual void Prepare() = 0;
  virtual std::unique_ptr<IPageView> MakePageView() = 0;
  // The login dialog (CLoginDlg) without parent, acting on `host`.
  virtual std::unique_ptr<CDialog> MakeLoginDialog(IVTWebHost* host) = 0;

 protected:
  ~IWebViews() = default;
};

// The module's file and its entry, an extern "C" function of this name and type that gives the
// one IWebViews of the process.
inline constexpr char kWebViewsModule[] = "libsonvia-web.so";
inline constexpr char kWebViewsEntry[] = "SonviaWebViews";
using WebViewsEntry = IWebViews* (*)();
