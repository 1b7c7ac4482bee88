#pragma once
// The place of a page view in a window: a plain child window that the module's page view
// (IPageView, WebViews.h) fills once the web views are loaded, and that keeps what its window
// asks of the view until then, to hand it on in the order asked. Where the display draws with
// OpenGL (WebGraphics.h) the place is made for it, and so is the window it is in.
//
// Threading: user-interface thread only.

#include "platform/win/Wnd.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IPageView;
class IVTWebHost;
class IWebViews;

class CPageViewPlace : public CWnd {
 public:
  CPageViewPlace();
  ~CPageViewPlace() override;

  // IPageView's operations: at once when the view is there, else kept for it.
  void SetHost(IVTWebHost* host);
  void SetThemedCss(BOOL themed);
  void SetThemeIndex(int theme);
  void NavigateThemed(const QString& url, DWORD flags = 0);
  void SetTheme(int theme);
  // FALSE without the view, as a view before its first page.
  BOOL CallScript(const QString& name, const QString& argument);
  // The view's; before it, the address of the last NavigateThemed.
  QString ThemedUrl() const;
  // The view's; empty before it.
  QString LocationUrl() const;

  // The view, null until the views are loaded.
  IPageView* View() const { return m_pView.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The view made as a child filling the place, and what was kept handed to it.
  void Attach(IWebViews& views);
  void Ask(std::function<void(IPageView&)> call);

  std::unique_ptr<IPageView> m_pView;
  std::vector<std::function<void(IPageView&)>> m_pending;
  QString m_strThemedUrl;
  // Ends with the place: a load that ends later finds no place to fill.
  std::unique_ptr<QObject> m_pAlive;
};
