#include "online/web/CKexHtmlView.h"

#include "core/Trace.h"
#include "online/web/PagePickers.h"
#include "platform/win/MessageBox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineHttpRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Calls window[name] with the arguments and reports what came of it: {value}, {missing} for
// no such function, or {error} with the text of what it raised.
const char kCallScript[] = R"JS(
(function (call) {
  var f = window[call[0]];
  if (typeof f !== 'function') return {missing: true};
  try {
    var value = f.apply(window, call[1]);
    return {value: value === undefined ? null : value};
  } catch (e) {
    return {error: String(e && e.message ? e.message : e)};
  }
})(%1)
)JS";

// The text shown when a raised error has no text of its own.
constexpr char16_t kNoErrorText[] = u"FormatMessage Netive Error";

QWebEngineHttpRequest MakeRequest(const QString& url, const QString& headers, const QByteArray& postData) {
  QWebEngineHttpRequest request(QUrl(url, QUrl::TolerantMode));
  for (const QString& line : QString(headers).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0) continue;
    request.setHeader(line.left(colon).trimmed().toUtf8(), line.mid(colon + 1).trimmed().toUtf8());
  }
  if (!postData.isEmpty()) {
    request.setMethod(QWebEngineHttpRequest::Post);
    request.setPostData(postData);
  }
  return request;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKexHtmlView, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CKexHtmlView::CKexHtmlView(BOOL bFrameView) : m_bFrameView(bFrameView) {}

CKexHtmlView::~CKexHtmlView() {
  ReleaseBrowser();
  DestroyWindow();
}

BOOL CKexHtmlView::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID)) return FALSE;
  m_bFrameView = FALSE;
  return TRUE;
}

BOOL CKexHtmlView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS;
  if (m_bFrameView) cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return CWnd::PreCreateWindow(cs);
}

int CKexHtmlView::OnCreate(LPCREATESTRUCT) {
  QWidget* client = GetClientWidget();
  if (!client) return -1;
  if (!m_pAlive) m_pAlive = std::make_shared<char>();
  m_pBrowser = new QWebEngineView(client);
  KeepPagePickersToTheirPage(m_pBrowser);
  m_pPage = new CWebPage(this, m_pBrowser);
  m_pBrowser->setPage(m_pPage);
  m_pBrowser->setGeometry(client->rect());
  ApplyHostFlags();

  const std::weak_ptr<char> alive = m_pAlive;
  QObject::connect(m_pPage, &QWebEnginePage::urlChanged, m_pPage, [this, alive](const QUrl& url) {
    if (!alive.expired()) OnNavigateComplete2(url.toString());
  });
  QObject::connect(m_pPage, &QWebEnginePage::loadStarted, m_pPage, [this, alive] {
    if (!alive.expired()) ApplyHostFlags();
  });
  QObject::connect(m_pPage, &QWebEnginePage::loadFinished, m_pPage, [this, alive](bool) {
    if (alive.expired() || !m_pPage) return;
    m_bHasDocument = true;
    OnDocumentComplete(m_pPage->url().toString());
  });
  OnBrowserCreated();
  return 0;
}

void CKexHtmlView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pBrowser) m_pBrowser->setGeometry(0, 0, cx, cy);
}

void CKexHtmlView::OnDestroy() {
  ReleaseBrowser();
  CWnd::OnDestroy();
}

void CKexHtmlView::ReleaseBrowser() {
  if (!m_pBrowser) return;
  m_pAlive.reset();
  // The page goes before the browser, so that it never outlives what it shows on.
  delete m_pPage;
  m_pPage = nullptr;
  delete m_pBrowser;
  m_pBrowser = nullptr;
  m_bHasDocument = false;
}

void CKexHtmlView::SetHostFlags(DWORD flags) {
  m_dwHostFlags = flags;
  ApplyHostFlags();
}

void CKexHtmlView::ApplyHostFlags() {
  if (m_pPage) {
    m_pPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, !(m_dwHostFlags & DOCHOSTUIFLAG_SCROLL_NO));
  }
}

BOOL CKexHtmlView::CallScriptArgs(const QString& name, const QStringList& arguments, ScriptResult onResult) {
  if (!m_pPage || !m_bHasDocument) return FALSE;
  OnBeforeScriptCall();
  QJsonArray call {name, QJsonArray::fromStringList(arguments)};
  const QString script = QString::fromLatin1(kCallScript).arg(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
  const std::weak_ptr<char> alive = m_pAlive;
  m_pPage->runJavaScript(script, QWebEngineScript::MainWorld, [this, alive, onResult](const QVariant& outcome) {
    if (alive.expired()) return;
    const QVariantMap answer = outcome.toMap();
    if (answer.contains(QStringLiteral("error"))) {
      const QString text = answer.value(QStringLiteral("error")).toString();
      ShowViewMessage(text.isEmpty() ? QString::fromUtf16(kNoErrorText) : text);
    } else if (answer.contains(QStringLiteral("value")) && onResult) {
      onResult(answer.value(QStringLiteral("value")));
    }
  });
  return TRUE;
}

BOOL CKexHtmlView::CallScript(const QString& name, const QString& argument, ScriptResult onResult) {
  return CallScriptArgs(name, QStringList {argument}, std::move(onResult));
}

BOOL CKexHtmlView::CallScript3(const QString& name, const QString& first, const QString& second, const QString& third,
                               ScriptResult onResult) {
  return CallScriptArgs(name, QStringList {first, second, third}, std::move(onResult));
}

void CKexHtmlView::Navigate2(const QString& url, DWORD flags, const QString&, const QString& headers,
                             const QByteArray& postData) {
  if (!m_pPage) return;
  if (flags & navOpenInNewWindow) {
    m_pPage->NewWindowPage(QUrl(url, QUrl::TolerantMode))->load(MakeRequest(url, headers, postData));
    return;
  }
  m_pPage->load(MakeRequest(url, headers, postData));
}

QString CKexHtmlView::GetLocationURL() const { return m_pPage ? m_pPage->url().toString() : QString(); }

void CKexHtmlView::OnDocumentComplete(const QString&) {}

void CKexHtmlView::ShowViewMessage(const QString& text) {
  // The program's own box: a stop or the exit ends it.
  MessageBox(text, QString(), MB_OK);
}

bool CKexHtmlView::OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType, bool) {
  BOOL cancel = FALSE;
  OnBeforeNavigate2(url.toString(QUrl::FullyEncoded), 0, QString(), QByteArray(), QString(), &cancel);
  return !cancel;
}
