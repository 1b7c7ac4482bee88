#pragma once
// The browser host: a child window of the player that shows web pages through Qt WebEngine
// (a QWebEngineView filling its client area), reports the browser's navigation events to its
// overridable handlers, and calls script functions of the shown page by name.
//
// Threading: user-interface thread only. Script calls are asynchronous: CallScriptArgs hands
// the call to the page and returns; what the function returns, or the error it raises, comes
// back later (the error as a message box of the view).

#include "platform/win/Wnd.h"
#include "online/web/WebPage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QWebEngineView;

// The host flags of the original browser control that still mean something here.
inline constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x4;
inline constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;
inline constexpr DWORD DOCHOSTUIFLAG_THEME = 0x40000;
inline constexpr DWORD DOCHOSTUIFLAG_NOTHEME = 0x80000;

// Navigate2's flag that opens the page in a window of its own.
inline constexpr DWORD navOpenInNewWindow = 0x1;

class CKexHtmlView : public CWnd, protected IWebPageClient {
 public:
  using ScriptResult = std::function<void(const QVariant&)>;

  explicit CKexHtmlView(BOOL bFrameView = FALSE);
  ~CKexHtmlView() override;

  // The view's window: a visible child at `rect` of `pParentWnd` with id `nID`, holding the
  // browser. FALSE when it could not be made.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  using CWnd::Create;

  // DOCHOSTUIFLAG_ bits, read when a page starts to load: DOCHOSTUIFLAG_SCROLL_NO hides the
  // scroll bars; the border and theme bits have no counterpart and are only kept.
  void SetHostFlags(DWORD flags);
  DWORD GetHostFlags() const { return m_dwHostFlags; }

  // Calls the page's function `name` with text arguments, in order. FALSE without a window
  // or before the first page has loaded; else TRUE, and `onResult` later receives what the
  // function returned. A function the page does not have does nothing; one that raises an
  // error shows its text in a message box of the view.
  BOOL CallScriptArgs(const QString& name, const QStringList& arguments, ScriptResult onResult = nullptr);
  BOOL CallScript(const QString& name, const QString& argument, ScriptResult onResult = nullptr);
  BOOL CallScript3(const QString& name, const QString& first, const QString& second, const QString& third,
                   ScriptResult onResult = nullptr);

  // Loads a page; navOpenInNewWindow shows it in a window of its own (PageWindow.h). Headers are
  // "name: value" lines; post data makes the request a POST. The target frame names nothing
  // here and is ignored.
  void Navigate2(const QString& url, DWORD flags = 0, const QString& targetFrame = QString(),
                 const QString& headers = QString(), const QByteArray& postData = QByteArray());
  // The address of the shown page; empty without one.
  QString GetLocationURL() const;

  QWebEngineView* GetBrowser() const { return m_pBrowser; }
  CWebPage* GetPage() const { return m_pPage; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // The browser's events. OnBeforeNavigate2 may cancel a navigation; OnDocumentComplete
  // follows every page that has finished loading (marking the view as having a document).
  virtual void OnBeforeNavigate2(const QString& url, DWORD flags, const QString& targetFrame,
                                 const QByteArray& postData, const QString& headers, BOOL* pbCancel) {}
  virtual void OnNavigateComplete2(const QString& url) {}
  virtual void OnDocumentComplete(const QString& url);
  // After the browser and its page exist, before the first page loads.
  virtual void OnBrowserCreated() {}
  // Before every script call of the view.
  virtual void OnBeforeScriptCall() {}
  // A message box of the view; by default with the application's name as caption.
  virtual void ShowViewMessage(const QString& text);

  // IWebPageClient
  bool OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  // Ends while the view is destroyed: callbacks that may come after that hold a weak copy.
  std::weak_ptr<char> AliveToken() const { return m_pAlive; }

 private:
  // Deletes the browser and its page (at the window's end and in the destructor).
  void ReleaseBrowser();
  // Applies the host flags to the page's settings.
  void ApplyHostFlags();

  DWORD m_dwHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME;
  BOOL m_bFrameView;
  bool m_bHasDocument = false;
  QWebEngineView* m_pBrowser = nullptr;  // a child of the client widget
  CWebPage* m_pPage = nullptr;           // a child of the browser
  std::shared_ptr<char> m_pAlive = std::make_shared<char>();
};
