#pragma once
// A web view on a shown parent window, its controller side recorded (FakeWebHost), pages
// served by the stand-in service (a service host of the configuration) and helpers to run
// script in the shown page.

#include "WebTestEnv.h"
#include "online/service/ServiceTestEnv.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/web/CFixedHtmlView.h"
#include "online/web/IVTWebHost.h"
#include "platform/win/AfxWin.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <vector>

// Records every call of the view as one line ("PlayMedia g1") and keeps the songs it is handed.
class FakeWebHost : public IVTWebHost {
 public:
  ~FakeWebHost() override;

  // Appends a shown song (the host holds it).
  IMedia* AddShown(const QString& gid, const QString& title = QString(), const QString& artist = QString(),
                   const QString& album = QString(), const QString& path = QString());
  // The songs the view handed over (temporary list, library), in order.
  std::vector<IMedia*> handed;
  QStringList calls;
  MediaList shown;
  IMedia* current = nullptr;
  std::vector<IMedia*> library;  // what FindMedia finds
  int playIndex = -1;
  int tempIndex = -1;
  bool tempEmpty = true;
  HWND mainWindow = nullptr;
  HWND loginDialog = nullptr;

  const MediaList* GetShowList() override { return &shown; }
  IMedia* GetCurMedia() override { return current; }
  IMedia* FindMedia(const QString& gid) override;
  int GetPlayIndex() override { return playIndex; }
  void SetPlayIndex(int index) override;
  int GetTempIndex() override { return tempIndex; }
  void SetTempIndex(int index) override;
  bool IsTempListEmpty() override { return tempEmpty; }
  void ClearTempList() override;
  void OnAddToTempList(IMedia* song, int playNow) override;
  void QueueInTempList(IMedia* song, IMedia* after) override;
  void PlayFromShowList() override { calls << QStringLiteral("PlayFromShowList"); }
  int PlayMedia(IMedia* song) override;
  void StopPlay() override { calls << QStringLiteral("StopPlay"); }
  void OnAddMedia(IMedia* song) override;
  void DeleteSong(IMedia* song) override;
  void OnAddFiles() override { calls << QStringLiteral("OnAddFiles"); }
  void ShowAddNetNotice() override { calls << QStringLiteral("ShowAddNetNotice"); }
  void SelectTreeEntry(const DirectUIPath& path) override;
  void DeselectAllSongs() override { calls << QStringLiteral("DeselectAllSongs"); }
  void ScrollSongListToEnd() override { calls << QStringLiteral("ScrollSongListToEnd"); }
  void ShowMessageBox(const QString& text) override { calls << QStringLiteral("ShowMessageBox ") + text; }
  HWND GetMainWindow() override { return mainWindow; }
  HWND GetLoginDialog() override { return loginDialog; }

 private:
  static QString GidOf(IMedia* song);
  void Keep(IMedia* song);
  std::vector<IMedia*> m_held;
};

// A top-level window that records the messages the view sends it, as they are handled (the text
// of a login response or result in wParam, as a QString*, is copied then).
class CMessageSink : public CWnd {
 public:
  CMessageSink();
  ~CMessageSink() override;
  struct Message {
    UINT message;
    WPARAM wParam;
    QString text;
  };
  std::vector<Message> received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The script dialog a page has open (online/web/ScriptDialogs.h), or null.
QDialog* ShownScriptDialog();

class WebViewTest : public ServiceTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void GuardScriptDialogs();
  // A view of its own in place of the one shown (which goes, with its windows); false when it
  // could not be made.
  bool MakeView();

  // Serves `html` at `path` on the stand-in and shows it; false when it did not load.
  bool ShowPage(const std::string& path, const std::string& html);
  // The address of `path` on the stand-in.
  QString PageUrl(const std::string& path) const;
  // Waits until the next page has loaded (after a navigation the test started).
  bool WaitForLoad();
  // Goes to `url` and waits until that page, not one whose load ends late, has loaded and run
  // its scripts.
  bool Open(const QString& url);
  // The value of a script expression in the shown page; a promise is waited for.
  QVariant Eval(const QString& expression);
  // Waits until a script expression holds in the page.
  bool WaitInPage(const QString& condition, int timeoutMs = webtest::kHangGuardMs);
  // A click in the view, on the shown page's own document, as the user's own input; returns once
  // the page has it.
  void ClickInView();

  // A script dialog that nobody answers holds the test in its loop for good: one open past the
  // hang guard fails the test, named, and is cancelled, so that the suite goes on.
  QTimer m_dialogGuard;
  QPointer<QDialog> m_guardedDialog;
  QElapsedTimer m_guardedFor;
  FakeWebHost m_host;
  CMessageSink m_parent;
  std::unique_ptr<CFixedHtmlView> m_view;
  int m_loads = 0;
  QString m_loadedUrl;  // the page's address at the last load's end
};
