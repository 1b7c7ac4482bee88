#pragma once
// Loading the web views' module (WebViews.h): once the main window has painted, the module is
// loaded on a thread of its own, after what the browser draws with is in place (WebGraphics.h);
// its views are prepared and handed on on the user-interface thread. The module stays loaded
// until the end; a later load in the same process finds it loaded.
//
// Threading: user-interface thread only; the owner's destruction joins its thread.

#include <QObject>
#include <QString>
#include <functional>
#include <thread>

class IWebViews;

class CWebViewsLoad {
 public:
  CWebViewsLoad() = default;
  ~CWebViewsLoad();
  CWebViewsLoad(const CWebViewsLoad&) = delete;
  CWebViewsLoad& operator=(const CWebViewsLoad&) = delete;

  // Starts loading the module, unless the views are loaded or loading.
  void Start();
  // The views: at once when loaded, else once a running load has ended (one is started when
  // none runs); null when the module cannot be loaded.
  IWebViews* Wait();

 private:
  // On the user-interface thread once the module's thread has ended: the views prepared and
  // handed to whoever waits for them.
  void Finish();

  std::thread m_moduleThread;
  void* m_pEntry = nullptr;  // written by the module's thread
  QString m_strFailure;      // written by the module's thread
  QObject m_context;         // what the module's thread posts its end to
};

// The views of the process once prepared, else null.
IWebViews* LoadedWebViews();
// Runs `then` with the views on the user-interface thread once they are prepared (at once if
// they are), unless `context` is gone by then; never when the module cannot be loaded.
void WhenWebViewsLoaded(QObject* context, std::function<void(IWebViews&)> then);

namespace web_views::test {
// Hands `views` on as a load does once it has prepared them; null forgets the views of the
// process, so that places wait again.
void HandOver(IWebViews* views);
}  // namespace web_views::test
