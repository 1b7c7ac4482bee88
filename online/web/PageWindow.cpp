#include "online/web/PageWindow.h"

#include "core/Trace.h"
#include "online/web/PageInput.h"
#include "online/web/PagePickers.h"
#include "online/web/ScriptDialogs.h"
#include "online/web/ServicePages.h"
#include "online/web/WebPage.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <string_view>

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// The browser loads a document given as markup from a "data:" address, and none longer than
// this (Chromium's longest address).
constexpr qsizetype kLongestAddress = 2 * 1024 * 1024;
constexpr std::string_view kWrittenAddressPrefix = "data:text/html;charset=UTF-8,";

// What the opener wrote into a window without an address: its origin and its markup.
const char kWrittenDocument[] =
    "[self.origin, document.documentElement ? document.documentElement.outerHTML : '']";
// Put before the written markup, where the parser makes it the first element of the copy's head:
// the copy shows what the written scripts made without running them, or loading the frames they
// ran in, a second time (they ran as the opener wrote them: twice would post twice, play twice,
// open two windows). It holds for the copy's whole life.
constexpr std::string_view kWrittenCopyPolicy =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; frame-src 'none'; object-src 'none'\">";

bool IsAboutAddress(const QUrl& url) { return url.isEmpty() || url.scheme() == QLatin1String("about"); }

// One window's way from the browser's request to a shown page, and its end. A child of the
// window.
class CPageWindow : public QObject {
 public:
  CPageWindow(QWebEngineView* window, CWebPage* page, bool blank, std::unique_ptr<CPageWindows::Place> place)
      : QObject(window), m_window(window), m_page(page), m_bBlank(blank), m_pPlace(std::move(place)) {
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this] { Delete(); });
    // Whose window it is follows what it shows.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
      if (const std::optional<CPageWindows::Party> party = CPageWindows::PartyOf(url)) CountFor(*party, url.toString());
    });
    QTimer::singleShot(kPageWindowShowBound, this, [this] { CloseUnlessShown(); });
    window->installEventFilter(this);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
      if (loading.status() != QWebEngineLoadingInfo::LoadStartedStatus) return;
      m_bNavigated = true;
      // The opener sent the window to an address: that is what it is to show.
      if (!m_bLoadingWritten && !IsAboutAddress(loading.url())) m_bAddressed = true;
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) { OnLoadFinished(); });
    // Read once the browser has handed the opener's document over to the page, after this returns.
    if (blank) QTimer::singleShot(0, this, [this] { LoadWritten(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_window || event->type() != QEvent::Close) return false;
    // The browser view's own closing cancels its page's dialog under the waiting dialog's
    // feet, which then ends the program: the dialog ends first, and the window closes after.
    if (CancelScriptDialogsIn(m_window)) {
      event->ignore();
      AfterScriptDialogs([window = QPointer<QWidget>(m_window)] {
        if (window) window->close();
      });
      return true;
    }
    Delete();
    return false;
  }

 private:
  // The window goes once no dialog of its page waits further down the stack.
  void Delete() {
    CancelScriptDialogsIn(m_window);
    m_window->hide();
    AfterScriptDialogs([window = QPointer<QWidget>(m_window)] {
      if (window) window->deleteLater();
    });
  }

  // Counts the window for `party` (what it shows: `what`); a window of a party that has as many
  // open as may be goes.
  bool CountFor(CPageWindows::Party party, const QString& what) {
    if (m_pPlace->CountFor(party)) return true;
    TraceW("page window of %ls closes: the pages of its view have %d windows of %s open", qUtf16Printable(what),
           kMaxOpenPageWindows, CPageWindows::PartyName(party));
    Delete();
    return false;
  }

  void CloseUnlessShown() {
    if (m_window->isVisible()) return;
    // Its page asked a question before it loaded (its onload): the user is there.
    if (ScriptDialogsOpenIn(m_window)) {
      QTimer::singleShot(kPageWindowShowBound, this, [this] { CloseUnlessShown(); });
      return;
    }
    TraceW("page window of %ls closes: it has not shown within %lld s", qUtf16Printable(m_page->url().toString()),
           static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kPageWindowShowBound).count()));
    Delete();
  }

  void OnLoadFinished() {
    m_bLoadingWritten = false;
    // The opener wrote into the document it was given, or into the one that the loading of an
    // address was to replace (writing ends that loading): what it wrote is to be loaded.
    if (IsAboutAddress(m_page->url())) {
      // Whatever address it was sent to, it did not get there.
      m_bAddressed = false;
      // A window whose first navigation was refused has nothing of its opener's to show.
      if (m_bBlank || m_bNavigated) LoadWritten();
      return;
    }
    if (!m_window->isVisible()) {
      TraceW("page window shows %ls", qUtf16Printable(m_page->url().toString()));
      m_window->show();
    }
  }

  // Loads what the opener has written into the page as a document of the opener's origin.
  void LoadWritten() {
    if (m_bWrittenAsked) return;
    m_bWrittenAsked = true;
    const QPointer<CPageWindow> alive = this;
    m_page->runJavaScript(QString::fromLatin1(kWrittenDocument), QWebEngineScript::ApplicationWorld,
                          [alive](const QVariant& result) {
                            if (alive) alive->ShowWritten(result.toList());
                          });
  }

  void ShowWritten(const QVariantList& written) {
    // Sent to an address meanwhile: that loads, and what was written goes with it.
    if (m_bAddressed) return;
    const QString origin = written.value(0).toString();
    const QString markup = QString::fromLatin1(kWrittenCopyPolicy) + written.value(1).toString();
    const qsizetype length = qsizetype(kWrittenAddressPrefix.size()) + markup.toUtf8().toPercentEncoding().size();
    if (length > kLongestAddress) {
      TraceW("page window of %ls closes: what was written into it is too large to show (%lld bytes as an address, "
             "%lld at most)",
             qUtf16Printable(origin), static_cast<long long>(length), static_cast<long long>(kLongestAddress));
      Delete();
      return;
    }
    // An opaque origin ("null") has no address to stand for it.
    const QUrl base = origin.startsWith(QLatin1String("http")) ? QUrl(origin + u'/') : QUrl();
    if (!CountFor(CPageWindows::PartyOf(base).value_or(CPageWindows::Party::Other), origin)) return;
    m_bLoadingWritten = true;
    m_page->setHtml(markup, base);
  }

  QWebEngineView* m_window;
  CWebPage* m_page;
  const bool m_bBlank;
  bool m_bWrittenAsked = false;
  bool m_bLoadingWritten = false;
  // A navigation of the window began; one to an address other than the written copy's.
  bool m_bNavigated = false;
  bool m_bAddressed = false;
  const std::unique_ptr<CPageWindows::Place> m_pPlace;
};

// A page that takes the contents of a refused window and lets them go.
CWebPage* RefusedWindowPage(CWebPage& opener) {
  auto* page = new CWebPage(nullptr, &opener);
  QTimer::singleShot(0, page, [page] { page->deleteLater(); });
  return page;
}

}  // namespace

CPageWindows::Place::Place(std::shared_ptr<CPageWindows> windows, std::optional<Party> party)
    : m_pWindows(std::move(windows)), m_pPage(m_pWindows->m_pPage), m_party(party) {
  ++m_pWindows->m_open;
  if (m_party) ++m_pPage->windows[int(*m_party)];
  else ++m_pWindows->m_unplaced;
  m_pWindows->UpdateScriptWindows();
}

CPageWindows::Place::~Place() {
  --m_pWindows->m_open;
  if (m_party) --m_pPage->windows[int(*m_party)];
  else --m_pWindows->m_unplaced;
  m_pWindows->UpdateScriptWindows();
}

bool CPageWindows::Place::CountFor(Party party) {
  if (m_party == party) return true;
  if (m_pPage->windows[int(party)] >= kMaxOpenPageWindows) return false;
  ++m_pPage->windows[int(party)];
  if (m_party) --m_pPage->windows[int(*m_party)];
  else --m_pWindows->m_unplaced;
  m_party = party;
  m_pWindows->UpdateScriptWindows();
  return true;
}

void CPageWindows::Join(QWebEnginePage* page) {
  std::erase_if(m_pages, [](const QPointer<QWebEnginePage>& p) { return p.isNull(); });
  m_pages.emplace_back(page);
  if (!m_bScriptWindows) page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

void CPageWindows::NewPage() { m_pPage = std::make_shared<PageCount>(); }

std::optional<CPageWindows::Party> CPageWindows::PartyOf(const QUrl& url) {
  const QString origin = WebOrigin(url);
  if (origin.isEmpty()) return std::nullopt;
  return ServiceOrigins().contains(origin) ? Party::Service : Party::Other;
}

const char* CPageWindows::PartyName(Party party) {
  return party == Party::Service ? "the service" : "other origins";
}

QString CPageWindows::Refusal(const QUrl& target) const {
  if (m_open >= kMaxPageWindowsOfAView) return QStringLiteral("the pages of its view have %1 windows open").arg(m_open);
  if (IsBlankWindowAddress(target)) {
    if (m_unplaced >= kMaxOpenPageWindows)
      return QStringLiteral("the pages of its view have %1 windows open whose pages are not known yet").arg(m_unplaced);
    return QString();
  }
  const Party party = PartyOf(target).value_or(Party::Other);
  if (m_pPage->windows[int(party)] >= kMaxOpenPageWindows)
    return QStringLiteral("the pages of its view have %1 windows of %2 open")
        .arg(kMaxOpenPageWindows)
        .arg(QLatin1String(PartyName(party)));
  return QString();
}

std::unique_ptr<CPageWindows::Place> CPageWindows::Open(const QUrl& target) {
  return std::make_unique<Place>(shared_from_this(), IsBlankWindowAddress(target)
                                                         ? std::nullopt
                                                         : std::optional(PartyOf(target).value_or(Party::Other)));
}

void CPageWindows::UpdateScriptWindows() {
  const bool allowed = m_open < kMaxPageWindowsOfAView && m_unplaced < kMaxOpenPageWindows;
  if (allowed == m_bScriptWindows) return;
  m_bScriptWindows = allowed;
  if (!allowed)
    TraceW("new windows of the pages of a view refused from now on: they have %d open, %d of them not known yet", m_open,
           m_unplaced);
  // Read by the browser as a page's script asks for a window; a click of the user's still opens
  // one, which is then refused.
  for (const QPointer<QWebEnginePage>& page : m_pages)
    if (page) page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, allowed);
}

bool IsBlankWindowAddress(const QUrl& target) {
  // Chromium names a window asked for without an address "about:blank#blocked".
  return target.isEmpty() || (target.scheme() == QLatin1String("about") && target.path() == QLatin1String("blank"));
}

CWebPage* OpenPageWindow(const QUrl& target, CWebPage& opener) {
  const std::shared_ptr<CPageWindows> windows = opener.Windows();
  QWidget* owner = windows->Owner();
  const QString refusal = owner ? windows->Refusal(target) : QStringLiteral("it has no window");
  if (!refusal.isEmpty()) {
    TraceW("new window refused: %ls (of %ls: %ls)", qUtf16Printable(target.toString()),
           qUtf16Printable(opener.url().toString()), qUtf16Printable(refusal));
    return RefusedWindowPage(opener);
  }
  auto* window = new QWebEngineView(owner);
  window->setWindowFlags(Qt::Window);
  window->resize(kWindowWidth, kWindowHeight);
  KeepPagePickersToTheirPage(window);
  auto* page = new CWebPage(nullptr, window, &opener);
  new CPageInputFilter(window);
  QObject::connect(page, &QWebEnginePage::titleChanged, window, &QWidget::setWindowTitle);
  new CPageWindow(window, page, IsBlankWindowAddress(target), windows->Open(target));
  // In its view from the start, so that the windows it opens while it loads have an opener that
  // shows in a view; the window shows once the page has a document of its own.
  window->setPage(page);
  return page;
}
