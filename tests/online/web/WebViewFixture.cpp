#include "WebViewFixture.h"

#include "core/VTMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>

QDialog* ShownScriptDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog->isVisible() && dialog->windowTitle().startsWith(QStringLiteral("Javascript "))) return dialog;
  }
  return nullptr;
}

FakeWebHost::~FakeWebHost() {
  for (IMedia* song : m_held) song->Release();
}

QString FakeWebHost::GidOf(IMedia* song) {
  return song && song->GetRecord() ? song->GetRecord()->Gid : QStringLiteral("(none)");
}

void FakeWebHost::Keep(IMedia* song) {
  song->AddRef();
  m_held.push_back(song);
}

IMedia* FakeWebHost::AddShown(const QString& gid, const QString& title, const QString& artist, const QString& album,
                              const QString& path) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Gid = gid;
  record->Song = title;
  record->Artist = artist;
  record->Album = album;
  record->LSrc = path;
  song->Attach(record, nullptr);
  m_held.push_back(song);
  shown.push_back(song);
  return song;
}

IMedia* FakeWebHost::FindMedia(const QString& gid) {
  const auto found = std::find_if(library.begin(), library.end(), [&](IMedia* song) { return GidOf(song) == gid; });
  return found == library.end() ? nullptr : *found;
}

void FakeWebHost::SetPlayIndex(int index) {
  playIndex = index;
  calls << QStringLiteral("SetPlayIndex %1").arg(index);
}

void FakeWebHost::SetTempIndex(int index) {
  tempIndex = index;
  calls << QStringLiteral("SetTempIndex %1").arg(index);
}

void FakeWebHost::ClearTempList() {
  tempEmpty = true;
  calls << QStringLiteral("ClearTempList");
}

void FakeWebHost::OnAddToTempList(IMedia* song, int playNow) {
  Keep(song);
  handed.push_back(song);
  tempEmpty = false;
  calls << QStringLiteral("OnAddToTempList %1 %2").arg(GidOf(song)).arg(playNow);
}

void FakeWebHost::QueueInTempList(IMedia* song, IMedia* after) {
  Keep(song);
  handed.push_back(song);
  calls << QStringLiteral("QueueInTempList %1 %2").arg(GidOf(song), GidOf(after));
}

int FakeWebHost::PlayMedia(IMedia* song) {
  calls << QStringLiteral("PlayMedia ") + GidOf(song);
  return 0;
}

void FakeWebHost::OnAddMedia(IMedia* song) {
  Keep(song);
  handed.push_back(song);
  library.push_back(song);
  calls << QStringLiteral("OnAddMedia ") + GidOf(song);
}

void FakeWebHost::DeleteSong(IMedia* song) {
  calls << QStringLiteral("DeleteSong ") + GidOf(song);
  std::erase(shown, song);
}

void FakeWebHost::SelectTreeEntry(const DirectUIPath& path) {
  calls << QStringLiteral("SelectTreeEntry %1 %2 %3").arg(path.nGroup).arg(path.nItem).arg(path.nSubItem);
}

CMessageSink::CMessageSink() { CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0); }

CMessageSink::~CMessageSink() { DestroyWindow(); }

LRESULT CMessageSink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    const bool withText = message == WM_VT_WEB_LOGIN_RESPONSE || message == WM_VT_LOGIN_RESULT;
    const QString text = withText && wParam ? *reinterpret_cast<const QString*>(wParam) : QString();
    received.push_back({message, wParam, text});
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void WebViewTest::SetUp() {
  ServiceTest::SetUp();
  QObject::connect(&m_dialogGuard, &QTimer::timeout, [this] { GuardScriptDialogs(); });
  m_dialogGuard.start(100);
  ASSERT_TRUE(MakeView());
}

bool WebViewTest::MakeView() {
  m_view.reset();
  m_view = std::make_unique<CFixedHtmlView>();
  m_view->SetHost(&m_host);
  const RECT rect {0, 0, 600, 400};
  if (!m_view->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, &m_parent, 1260)) return false;
  QObject::connect(m_view->GetPage(), &QWebEnginePage::loadFinished, m_view->GetPage(), [this](bool) {
    ++m_loads;
    m_loadedUrl = m_view->GetPage()->url().toString();
  });
  return true;
}

void WebViewTest::TearDown() {
  m_view.reset();
  webtest::PumpFor(50);
  ServiceTest::TearDown();
}

void WebViewTest::GuardScriptDialogs() {
  QDialog* dialog = ShownScriptDialog();
  if (dialog != m_guardedDialog) {
    m_guardedDialog = dialog;
    m_guardedFor.start();
    return;
  }
  if (!dialog || !m_guardedFor.hasExpired(webtest::kHangGuardMs)) return;
  const auto* box = qobject_cast<QMessageBox*>(dialog);
  ADD_FAILURE() << "a script dialog nobody answered: " << qPrintable(dialog->windowTitle()) << ": "
                << qPrintable(box ? box->text() : QString());
  dialog->reject();
}

QString WebViewTest::PageUrl(const std::string& path) const { return QString::fromStdString(m_server.BaseUrl() + path); }

bool WebViewTest::WaitForLoad() {
  const int before = m_loads;
  return webtest::PumpUntil([&] { return m_loads > before; });
}

bool WebViewTest::ShowPage(const std::string& path, const std::string& html) {
  m_server.SetFile(path, html, "text/html; charset=utf-8");
  return Open(PageUrl(path));
}

bool WebViewTest::Open(const QString& url) {
  // The end of an earlier page's load (one a refused link stopped) can come after this
  // navigation has begun: only the end of this page's load counts.
  const int before = m_loads;
  m_view->Navigate2(url);
  return webtest::PumpUntil([&] { return m_loads > before && m_loadedUrl == url; }) &&
         WaitInPage(QStringLiteral("document.readyState === 'complete' && location.href === '%1'").arg(url));
}

QVariant WebViewTest::Eval(const QString& expression) {
  const QString start = QStringLiteral(
                            "window.__evalDone = false; Promise.resolve().then(function () { return (%1); })"
                            ".then(function (v) { window.__evalValue = v; window.__evalDone = true; },"
                            " function (e) { window.__evalValue = 'error: ' + e; window.__evalDone = true; }); 0")
                            .arg(expression);
  bool started = false;
  m_view->GetPage()->runJavaScript(start, [&](const QVariant&) { started = true; });
  if (!webtest::PumpUntil([&] { return started; })) return QStringLiteral("not run");
  if (!WaitInPage(QStringLiteral("window.__evalDone === true"))) return QStringLiteral("not done");
  QVariant value;
  bool read = false;
  m_view->GetPage()->runJavaScript(QStringLiteral("window.__evalValue"), [&](const QVariant& v) {
    value = v;
    read = true;
  });
  webtest::PumpUntil([&] { return read; });
  return value;
}

bool WebViewTest::WaitInPage(const QString& condition, int timeoutMs) {
  bool holds = false;
  return webtest::PumpUntil(
      [&] {
        if (holds) return true;
        bool answered = false;
        m_view->GetPage()->runJavaScript(QStringLiteral("!!(%1)").arg(condition), [&](const QVariant& v) {
          holds = v.toBool();
          answered = true;
        });
        webtest::PumpUntil([&] { return answered; });
        return holds;
      },
      timeoutMs);
}

void WebViewTest::ClickInView() {
  // The page counts its presses, so that the click is known to have reached it.
  const int before = Eval(QStringLiteral(
                              "window.__presses === undefined ? (window.__presses = 0, addEventListener('mousedown',"
                              " function () { window.__presses++; }, true), 0) : window.__presses"))
                         .toInt();
  QWidget* target = m_view->GetBrowser()->focusProxy() ? m_view->GetBrowser()->focusProxy() : m_view->GetBrowser();
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(590, 390));
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.__presses > %1").arg(before)));
}
