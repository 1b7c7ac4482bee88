// The web views' module's entry (WebViews.h): the program's page views and login dialog.

#include "online/web/CFixedHtmlView.h"
#include "online/web/LoginDlg.h"
#include "online/web/WebPage.h"
#include "online/web/WebViews.h"

#include <QWebEngineView>
#include <type_traits>

namespace {

class CModulePageView : public IPageView {
 public:
  bool MakeWindow(const RECT& rect, CWnd* parent, UINT id) override {
    return m_view.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
  }
  CWnd* Window() override { return &m_view; }
  void SetHost(IVTWebHost* host) override { m_view.SetHost(host); }
  void SetThemedCss(BOOL themed) override { m_view.m_bThemedCss = themed; }
  void SetThemeIndex(int theme) override { m_view.m_nTheme = theme; }
  void NavigateThemed(const QString& url, DWORD flags) override { m_view.NavigateThemed(url, flags); }
  void SetTheme(int theme) override { m_view.SetTheme(theme); }
  BOOL CallScript(const QString& name, const QString& argument) override { return m_view.CallScript(name, argument); }
  QString ThemedUrl() const override { return m_view.m_strThemedUrl; }
  QString LocationUrl() const override { return m_view.GetLocationURL(); }
  QWidget* Browser() const override { return m_view.GetBrowser(); }

 private:
  CFixedHtmlView m_view;
};

class CModuleWebViews : public IWebViews {
 public:
  void Prepare() override { RegisterPageLinkScheme(); }
  std::unique_ptr<IPageView> MakePageView() override { return std::make_unique<CModulePageView>(); }
  std::unique_ptr<CDialog> MakeLoginDialog(IVTWebHost* host) override {
    auto dialog = std::make_unique<CLoginDlg>();
    dialog->SetHost(host);
    return dialog;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IWebViews* SonviaWebViews() {
  static CModuleWebViews views;
  return &views;
}
static_assert(std::is_same_v<decltype(&SonviaWebViews), WebViewsEntry>);
