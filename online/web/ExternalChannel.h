#pragma once
// The way between a page and the view behind its window.external: the object on the page's
// web channel (the page's calls arrive through it), the script put into the top document of a
// service page that defines window.external over it (external.js), the script of its frames
// that hands their page links to the top (framelinks.js), and what the view sends the page:
// the mirror the getters answer from and the answers of calls.
//
// Calls of pages that are not the service's (ServicePages.h) are dropped, the mirror goes to
// the top document of service pages only, and the page's receiving end has a name drawn at
// random per view, so that no other page can catch what is meant for the service's. Frames,
// whose scripts a frame of any origin can read, get neither.
//
// Threading: user-interface thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QJsonArray;
class QWebChannel;
class QWebEnginePage;

// A call of the page: its number (0 for none awaited), the method and its arguments.
using ExternalCallHandler = std::function<void(int id, const QString& method, const QVariantList& args)>;

class CExternalBridge : public QObject {
  Q_OBJECT
 public:
  CExternalBridge(QWebEnginePage* page, ExternalCallHandler handler);

  // From the page: runs the handler once the channel's message handling has returned.
  Q_INVOKABLE void call(int id, const QString& method, const QVariantList& args);

 private:
  QWebEnginePage* m_pPage;
  ExternalCallHandler m_handler;
};

class CExternalChannel {
 public:
  CExternalChannel(QWebEnginePage* page, ExternalCallHandler onCall);
  ~CExternalChannel();
  CExternalChannel(const CExternalChannel&) = delete;
  CExternalChannel& operator=(const CExternalChannel&) = delete;

  // Before the main frame loads `target`: the scripts for its documents, the top one holding
  // `mirror`, when it is a service page; no script otherwise. What earlier documents were sent is forgotten.
  void PrepareDocument(const QUrl& target, const QVariantMap& mirror);
  // Sends a service page the parts of `mirror` that differ from what its document has.
  void PushMirror(const QVariantMap& mirror);
  // The document's mirror is unknown (it has just set up its end): the next push sends all.
  void ForgetSent() { m_sent.clear(); }
  // Hands the page the answer of its call `id`.
  void Resolve(int id, const QVariant& value);

 private:
  // Calls the page's receiving end: window[token][function](arguments...).
  void RunInPage(const char* function, const QJsonArray& arguments);

  QWebEnginePage* m_pPage;
  ExternalCallHandler m_onCall;
  QWebChannel* m_pChannel;
  // A page can make a channel object delete itself; it is then made again for the next page.
  QPointer<CExternalBridge> m_pBridge;
  QString m_strToken;
  QVariantMap m_sent;
};
