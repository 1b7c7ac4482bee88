// What a page opens for the user to choose from: the file chooser of a file input and the colour
// picker hold their view only, a stop ends the chooser as cancelled, and a frame of another
// origin that the user clicked in gets no chooser.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "online/web/PagePickers.h"
#include "online/web/PageTrust.h"
#include "platform/win/ModalScope.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <functional>

namespace {

int TraceLines(const QString& text) { return int(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(text)); }

// The trace's lines of the file choosers, for a failure's message.
QString ChooserTrace() {
  QStringList lines = QString::fromUtf8(ReadFileBytes(TraceFilePathW())).split(u'\n');
  lines.removeIf([](const QString& line) { return !line.contains(QLatin1String("file chooser")); });
  return lines.join(u'\n');
}

// A document whose top left 300 x 200 pixels open its file input (or colour input) when the
// user presses a mouse button there, as an advertisement does; what was chosen goes to
// `window.chosen`, and to the parent when it is a frame. It tells the parent it is ready.
std::string Chooser(const char* type) {
  return std::string("<!DOCTYPE html><html><body style=\"margin:0\"><input id=\"input\" type=\"") + type +
         "\" style=\"position:absolute;left:400px\">"
         "<div id=\"area\" style=\"position:absolute;left:0;top:0;width:300px;height:200px\"></div><script>"
         "var input = document.getElementById('input');"
         "document.getElementById('area').addEventListener('mousedown', function () { input.click(); });"
         "input.addEventListener('change', function () {"
         "  window.chosen = input.files ? (input.files.length ? input.files[0].name : '') : input.value;"
         "  if (parent !== window) parent.postMessage(window.chosen, '*'); });"
         "if (parent !== window) parent.postMessage('ready', '*');"
         "</script></body></html>";
}

// A service page that frames `frameUrl` over its top left 300 x 200 pixels and keeps what the
// frame tells it.
std::string Framing(const std::string& frameUrl) {
  return "<!DOCTYPE html><html><body style=\"margin:0\"><script>window.told = [];"
         "window.addEventListener('message', function (e) { window.told.push(String(e.data)); });</script>"
         "<iframe src=\"" + frameUrl + "\" style=\"position:absolute;left:0;top:0;width:300px;height:200px;border:0\">"
         "</iframe></body></html>";
}

template <typename Picker>
Picker* ShownPicker() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* picker = qobject_cast<Picker*>(widget); picker && picker->isVisible()) return picker;
  return nullptr;
}

class PagePickerTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
    ASSERT_TRUE(m_files.isValid());
    m_song = m_files.filePath(QStringLiteral("song.mp3"));
    QFile song(m_song);
    ASSERT_TRUE(song.open(QIODevice::WriteOnly) && song.write("ID3") == 3);
  }
  void TearDown() override {
    m_met = nullptr;
    win::AllowModals();
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  // From now on `met` meets the file chooser as it shows, once, inside its wait: the user's part.
  // One that a stop did not end goes, and fails the test, so that the suite goes on.
  void OnEveryChooser(std::function<void(QFileDialog*)> met) {
    m_met = std::move(met);
    auto* poll = new QTimer(m_view->GetBrowser());
    QObject::connect(poll, &QTimer::timeout, poll, [this] {
      QFileDialog* chooser = ShownPicker<QFileDialog>();
      if (!chooser) return;
      const int polls = chooser->property("polls").toInt();
      chooser->setProperty("polls", polls + 1);
      if (polls == 0 && m_met) {
        ++m_choosers;
        m_met(chooser);
      } else if (polls == 500 || !m_met) {
        ADD_FAILURE() << "a file chooser stays open: " << qPrintable(chooser->windowTitle());
        chooser->reject();
      }
    });
    poll->start(10);
  }

  // The user presses the mouse in the top left of the view: on the page, or on its frame.
  void PressInTheTopLeft() {
    QWidget* target = m_view->GetBrowser()->focusProxy() ? m_view->GetBrowser()->focusProxy() : m_view->GetBrowser();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
  }

  // The chooser holds its view only: the window takes the user's input, the view does not.
  void ExpectHoldsOnlyItsView(QDialog* picker) {
    EXPECT_EQ(picker->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_view->GetBrowser()->window()->isEnabled());
  }

  standin::StandinServer m_foreign;
  QTemporaryDir m_files;
  QString m_song;
  std::function<void(QFileDialog*)> m_met;
  int m_choosers = 0;
};

}  // namespace

TEST_F(PagePickerTest, APagesFileChooserHoldsOnlyItsViewAndGivesThePageTheFileChosen) {
  OnEveryChooser([&](QFileDialog* chooser) {
    ExpectHoldsOnlyItsView(chooser);
    EXPECT_FALSE(m_view->GetBrowser()->isEnabled());
    EXPECT_TRUE(chooser->windowTitle().contains(QString::fromStdString(m_server.BaseUrl())));
    chooser->selectFile(m_song);
    static_cast<QDialog*>(chooser)->accept();
  });
  ASSERT_TRUE(ShowPage("/pages/upload.html", Chooser("file")));
  PressInTheTopLeft();
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.chosen !== undefined"))) << qPrintable(ChooserTrace());
  EXPECT_EQ(Eval(QStringLiteral("window.chosen")).toString(), QStringLiteral("song.mp3"));
  EXPECT_EQ(m_choosers, 1);
  EXPECT_TRUE(m_view->GetBrowser()->isEnabled());
}

// The browser hands the chooser over apart from the report of the input that opened it, which
// may come after it, and runs nothing of the page's while the chooser is asked for: the chooser
// shows without waiting for the report.
TEST_F(PagePickerTest, AChooserAskedForBeforeTheReportOfTheInputHasComeShows) {
  OnEveryChooser([&](QFileDialog* chooser) {
    chooser->selectFile(m_song);
    static_cast<QDialog*>(chooser)->accept();
  });
  ASSERT_TRUE(ShowPage("/pages/upload.html", Chooser("file")));
  const CPageTrust nothingReported(m_view->GetPage());
  const QStringList chosen = ChoosePageFiles(*m_view->GetPage(), nothingReported, m_view->GetBrowser(),
                                             QWebEnginePage::FileSelectOpen, {});
  EXPECT_EQ(chosen, QStringList{m_song}) << qPrintable(ChooserTrace());
  EXPECT_EQ(m_choosers, 1);
}

TEST_F(PagePickerTest, AStopEndsAPagesFileChooserAsCancelledAndThePageGetsNoMore) {
  OnEveryChooser([](QFileDialog*) {
    // What a stop signal, the close of the player's window or its exit does to what is open.
    win::CancelModalsAbove(nullptr, [] {});
  });
  ASSERT_TRUE(ShowPage("/pages/upload.html", Chooser("file")));
  const QString asked = QStringLiteral("file chooser of ");
  const int before = TraceLines(asked);
  PressInTheTopLeft();
  ASSERT_TRUE(webtest::PumpUntil([&] { return m_choosers == 1; }));
  ASSERT_TRUE(webtest::PumpUntil([] { return ShownPicker<QFileDialog>() == nullptr; }));
  ASSERT_EQ(TraceLines(asked), before + 1);
  // From then on the page's chooser is answered as cancelled at once.
  PressInTheTopLeft();
  ASSERT_TRUE(webtest::PumpUntil([&] { return TraceLines(asked) == before + 2; }));
  EXPECT_EQ(ShownPicker<QFileDialog>(), nullptr);
  EXPECT_EQ(m_choosers, 1);
  EXPECT_EQ(Eval(QStringLiteral("window.chosen === undefined")).toBool(), true);
  EXPECT_TRUE(m_view->GetBrowser()->isEnabled());
}

TEST_F(PagePickerTest, AFrameOfAnotherOriginThatTheUserClickedGetsNoFileChooser) {
  OnEveryChooser([](QFileDialog* chooser) {
    ADD_FAILURE() << "a chooser for the frame: " << qPrintable(chooser->windowTitle());
    chooser->reject();
  });
  m_foreign.SetFile("/pages/advert.html", Chooser("file"), "text/html");
  ASSERT_TRUE(ShowPage("/pages/service.html", Framing(m_foreign.BaseUrl() + "/pages/advert.html")));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.told.indexOf('ready') >= 0")));
  const QString refused = QStringLiteral("file chooser refused: the user's input was in a frame of another origin (%1")
                              .arg(QString::fromStdString(m_foreign.BaseUrl()));
  // Each time the user clicks the advertisement.
  for (int click = 1; click <= 3; ++click) {
    const int before = TraceLines(refused);
    PressInTheTopLeft();
    EXPECT_TRUE(webtest::PumpUntil([&] { return TraceLines(refused) == before + 1 || m_choosers > 0; }))
        << "click " << click << ":\n" << qPrintable(ChooserTrace());
  }
  EXPECT_EQ(m_choosers, 0);
}

TEST_F(PagePickerTest, APagesColourPickerHoldsOnlyItsView) {
  ASSERT_TRUE(ShowPage("/pages/colour.html", Chooser("color")));
  PressInTheTopLeft();
  QColorDialog* picker = nullptr;
  ASSERT_TRUE(webtest::PumpUntil([&] { return (picker = ShownPicker<QColorDialog>()) != nullptr; }));
  ExpectHoldsOnlyItsView(picker);
  picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
  picker->accept();
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.chosen === '#123456'")));
}
