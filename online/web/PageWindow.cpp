#include "online/web/PageWindow.h"

#include "online/web/PageInput.h"
#include "online/web/WebPage.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

struct WindowState {
  // Asking the view for its page would make it one of its own: whether it has ours is kept here.
  bool pageInView = false;
  bool writtenLoaded = false;
  // A navigation of the window was let through.
  bool navigated = false;
};

// What the opener wrote into a window without an address: its origin and its markup.
const char kWrittenDocument[] =
    "[self.origin, document.documentElement ? document.documentElement.outerHTML : '']";

// Loads what the opener has written into the page as a document of the opener's origin.
void LoadWrittenDocument(CWebPage* page) {
  const QPointer<CWebPage> alive = page;
  page->runJavaScript(QString::fromLatin1(kWrittenDocument), QWebEngineScript::ApplicationWorld,
                      [alive](const QVariant& result) {
                        if (!alive) return;
                        const QVariantList written = result.toList();
                        const QString origin = written.value(0).toString();
                        // An opaque origin ("null") has no address to stand for it.
                        const QUrl base = origin.startsWith(QLatin1String("http")) ? QUrl(origin + u'/') : QUrl();
                        alive->setHtml(written.value(1).toString(), base);
                      });
}

}  // namespace

CWebPage* OpenPageWindow(QWidget* owner, bool blank) {
  auto* window = new QWebEngineView(owner);
  window->setWindowFlags(Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->resize(kWindowWidth, kWindowHeight);
  auto* page = new CWebPage(nullptr, window);
  new CPageInputFilter(window);
  QObject::connect(page, &QWebEnginePage::titleChanged, window, &QWidget::setWindowTitle);
  auto state = std::make_shared<WindowState>();
  // A view without our page would make one of its own to close it.
  QObject::connect(page, &QWebEnginePage::windowCloseRequested, window, [window, state] {
    if (state->pageInView) window->close();
    else window->deleteLater();
  });
  QObject::connect(page, &QWebEnginePage::loadStarted, window, [state] { state->navigated = true; });
  auto loadWritten = [page, state] {
    if (state->writtenLoaded) return;
    state->writtenLoaded = true;
    LoadWrittenDocument(page);
  };
  QObject::connect(page, &QWebEnginePage::loadFinished, window, [window, page, blank, state, loadWritten](bool) {
    // The opener wrote into the document it was given, or into the one that the loading of an
    // address was to replace (writing ends that loading): what it wrote is to be loaded.
    if (page->url().isEmpty() || page->url().scheme() == QLatin1String("about")) {
      // A window whose first navigation was refused has nothing of its opener's to show.
      if (blank || state->navigated) loadWritten();
      return;
    }
    if (!state->pageInView) {
      state->pageInView = true;
      window->setPage(page);
    }
    if (!window->isVisible()) window->show();
  });
  // Read once the browser has handed the opener's document over to the page, after this returns.
  if (blank) QTimer::singleShot(0, page, loadWritten);
  return page;
}
