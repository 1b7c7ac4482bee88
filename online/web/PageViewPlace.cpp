#include "online/web/PageViewPlace.h"

#include "core/Trace.h"
#include "online/web/WebGraphics.h"
#include "online/web/WebViews.h"
#include "online/web/WebViewsLoad.h"

#include <QOpenGLWidget>
#include <QWidget>

BEGIN_MESSAGE_MAP(CPageViewPlace, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageViewPlace::CPageViewPlace() = default;

CPageViewPlace::~CPageViewPlace() {
  // The view's window goes before the place's, its parent.
  m_pView.reset();
  DestroyWindow();
}

int CPageViewPlace::OnCreate(LPCREATESTRUCT) {
  QWidget* client = GetClientWidget();
  if (!client) return -1;
  // A window takes the drawing of what it holds when it is made; one with an OpenGL child is
  // made for OpenGL. The child stays hidden and never draws. Views that draw on the processor
  // need no such window, which would compose every paint through OpenGL.
  if (WebGraphicsReady() && WebViewsDrawThroughOpenGL()) {
    auto* marker = new QOpenGLWidget(client);
    marker->setGeometry(0, 0, 1, 1);
    marker->hide();
  }
  m_pAlive = std::make_unique<QObject>();
  WhenWebViewsLoaded(m_pAlive.get(), [this](IWebViews& views) { Attach(views); });
  return 0;
}

void CPageViewPlace::OnDestroy() {
  m_pAlive.reset();
  m_pView.reset();
  CWnd::OnDestroy();
}

void CPageViewPlace::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pView && m_pView->Window()->m_hWnd) m_pView->Window()->MoveWindow(0, 0, cx, cy);
}

void CPageViewPlace::Attach(IWebViews& views) {
  if (!m_hWnd) return;
  std::unique_ptr<IPageView> view = views.MakePageView();
  CRect client;
  GetClientRect(&client);
  if (!view->MakeWindow(client, this, GetDlgCtrlID())) {
    TraceA("a page view could not be made");
    return;
  }
  m_pView = std::move(view);
  for (const std::function<void(IPageView&)>& call : std::exchange(m_pending, {})) call(*m_pView);
}

void CPageViewPlace::Ask(std::function<void(IPageView&)> call) {
  if (m_pView) {
    call(*m_pView);
  } else {
    m_pending.push_back(std::move(call));
  }
}

void CPageViewPlace::SetHost(IVTWebHost* host) {
  Ask([host](IPageView& view) { view.SetHost(host); });
}

void CPageViewPlace::SetThemedCss(BOOL themed) {
  Ask([themed](IPageView& view) { view.SetThemedCss(themed); });
}

void CPageViewPlace::SetThemeIndex(int theme) {
  Ask([theme](IPageView& view) { view.SetThemeIndex(theme); });
}

void CPageViewPlace::NavigateThemed(const QString& url, DWORD flags) {
  if (!m_pView) m_strThemedUrl = url;
  Ask([url, flags](IPageView& view) { view.NavigateThemed(url, flags); });
}

void CPageViewPlace::SetTheme(int theme) {
  Ask([theme](IPageView& view) { view.SetTheme(theme); });
}

BOOL CPageViewPlace::CallScript(const QString& name, const QString& argument) {
  return m_pView ? m_pView->CallScript(name, argument) : FALSE;
}

QString CPageViewPlace::ThemedUrl() const { return m_pView ? m_pView->ThemedUrl() : m_strThemedUrl; }

QString CPageViewPlace::LocationUrl() const { return m_pView ? m_pView->LocationUrl() : QString(); }
