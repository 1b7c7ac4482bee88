// The player's windows on a desktop with a window manager (Xvfb with openbox, as on a user's
// machine), as its task bar and window manager see them.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "XDisplay.h"
#include "XWindows.h"

#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>

namespace {

class DesktopWindowsJourney : public JourneyTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_desktop.Ready()) << m_desktop.Failure().toStdString();
    m_display = m_desktop.Display();
  }

  XDisplay m_desktop;
};

// The window's X window as it is now: Qt makes a new one for a window shown again after its
// top-most hint changed.
XWindows::Window XWindowOf(const CWnd& window) {
  return static_cast<XWindows::Window>(window.GetWidget()->windowHandle()->winId());
}

// Where a window is on the screen, in root coordinates.
QRect ScreenArea(const CWnd& window) {
  const QWidget* widget = window.GetWidget();
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The titles of the task bar's buttons, as the window manager lists the windows.
QStringList TaskbarButtons(XWindows& desktop) {
  QStringList titles;
  for (const XWindows::Window window : desktop.TaskbarWindows()) titles << desktop.Title(window);
  return titles;
}

// The first message box shown from its making on, as the desktop has it once the window manager
// manages its window: the task bar's buttons then, and the window the box is transient for. The
// box is then closed with Escape, as a user would. It looks from the user-interface thread's
// loop, which the box's own loop runs.
class MessageBoxOnDesktop {
 public:
  explicit MessageBoxOnDesktop(XWindows& desktop) : m_desktop(desktop) {
    QObject::connect(&m_look, &QTimer::timeout, [this] { Look(); });
    m_look.start(10);
  }
  bool Seen() const { return m_seen; }

  QString caption;
  QStringList taskbar;
  XWindows::Window transientFor = 0;

 private:
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->windowHandle()) return;
    const auto window = static_cast<XWindows::Window>(box->windowHandle()->winId());
    if (!m_desktop.Managed().contains(window)) return;
    m_look.stop();
    caption = box->windowTitle();
    taskbar = TaskbarButtons(m_desktop);
    transientFor = m_desktop.TransientFor(window);
    m_seen = true;
    QTest::keyClick(box, Qt::Key_Escape);
  }

  XWindows& m_desktop;
  QTimer m_look;
  bool m_seen = false;
};

// The compact bar has no button of its own in the task bar (the tray icon stands for the player
// while it shows), also in a run that started in compact mode, whose picture window was never
// on the screen.
TEST_F(DesktopWindowsJourney, CompactModeEnteredFromTheMainWindowHasNoTaskbarButton) {
  RunPlayer([&](Player& p) -> Journey { co_await LeaveInCompactMode(p); });

  XWindows desktop(m_display);
  ASSERT_TRUE(desktop.Connected());
  RunPlayer([&](Player& p) -> Journey {
    co_await StartedInCompactMode(p);
    CViewMiniDlg& bar = *p.Views().Picture().m_pMiniDlg;
    CVelotuneDlg& main = p.Main();
    const QStringList none;
    co_await p.UntilSees("no task-bar button for the bar of the start", [&desktop] { return TaskbarButtons(desktop); }, none);

    co_await p.Do("the compact bar's main-view button", [&bar] { Player::Click(bar.m_pBtnMain.get()); });
    const QStringList program{QStringLiteral("Sonvia")};
    co_await p.Until("the main window on the desktop", [&desktop, &main] { return desktop.Managed().contains(XWindowOf(main)); });
    co_await p.UntilSees("the main window's task-bar button", [&desktop] { return TaskbarButtons(desktop); }, program);

    co_await ChooseFromMainMenu(p, QStringLiteral("精简模式"));
    co_await p.Until("the compact bar on the desktop", [&desktop, &bar, &main] {
      const QList<XWindows::Window> managed = desktop.Managed();
      return managed.contains(XWindowOf(bar)) && !managed.contains(XWindowOf(main));
    });
    co_await p.UntilSees("no task-bar button for the bar entered from the main window", [&desktop] { return TaskbarButtons(desktop); }, none);
    co_await p.Do("the compact bar's exit", [&bar] { Player::Click(bar.m_pBtnExit.get()); });
  });
}

// Message boxes are owned windows as the dialogs are: no task-bar button of their own, over the
// window that asks (the delete-from-disk question over the main window, the update check's
// answer for the player).
TEST_F(DesktopWindowsJourney, MessageBoxesHaveNoTaskbarButtonOfTheirOwn) {
  const QString song = MakeSong({QStringLiteral("files/one.mp3"), QStringLiteral("One")});
  const QString folder = MusicFolder();

  XWindows desktop(m_display);
  ASSERT_TRUE(desktop.Connected());
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    p.AnswerNextFileDialog(QStringList{song});
    co_await ChooseFromMainMenu(p, QStringLiteral("添加音乐"));
    QString count;
    co_await ConfirmSongsAdded(p, count);
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.Until("the song listed", [&p, &folder] { return p.ShownRows(folder).size() == 1; });
    CVelotuneDlg& main = p.Main();
    const QStringList mainOnly{QStringLiteral("Sonvia")};
    p.ShowMessageBoxes();

    MessageBoxOnDesktop question(desktop);
    p.ChooseInNextMenu(QStringLiteral("从硬盘中删除"));
    co_await p.Do("the song's menu", [&p, &main] {
      const QPoint row = p.RowPoint(0, 0);
      Player::ClickAt(main.m_pSongList.get(), row);
      Player::ClickAt(main.m_pSongList.get(), row, Qt::RightButton);
    });
    co_await p.Until("the delete question on the desktop", [&question] { return question.Seen(); });
    EXPECT_EQ(question.caption, QStringLiteral("提示"));
    EXPECT_EQ(question.taskbar, mainOnly);
    EXPECT_EQ(question.transientFor, XWindowOf(main));
    EXPECT_TRUE(QFile::exists(song)) << "the question was answered no";

    MessageBoxOnDesktop answer(desktop);
    co_await ChooseFromMainMenu(p, QStringLiteral("在线升级"));
    co_await p.Until("the update check's answer on the desktop", [&answer] { return answer.Seen(); });
    EXPECT_EQ(answer.caption, QStringLiteral("提示"));
    EXPECT_EQ(answer.taskbar, mainOnly);

    co_await ExitThePlayer(p);
  });
}

// The content area keeps what it shows under the login box of the music space: asked for from
// the song list (the first click on the entry), the list stays drawn.
TEST_F(DesktopWindowsJourney, TheMusicSpacesLoginBoxShowsOverTheContentAsItWas) {
  XWindows desktop(m_display);
  ASSERT_TRUE(desktop.Connected());
  RunPlayer([&](Player& p) -> Journey {
    co_await DeclineTheWelcome(p);
    CVelotuneDlg& main = p.Main();
    co_await ClickTreeEntry(p, QStringLiteral("本地音乐"));
    co_await p.Until("the song list", [&main] { return Player::Visible(main.m_pSongList.get()); });

    co_await ClickTreeEntry(p, QStringLiteral("音乐空间"));
    co_await p.Until("the login box on the desktop", [&desktop, &main] {
      return main.m_pLoginDlg && Player::Visible(main.m_pLoginDlg.get()) && desktop.Managed().contains(XWindowOf(*main.m_pLoginDlg));
    });
    // The empty list's background: nothing of it black.
    co_await p.Until("the song list drawn around the login box", [&desktop, &main] {
      const QRect list = ScreenArea(*main.m_pSongList);
      const QRect box = ScreenArea(*main.m_pLoginDlg).translated(-list.topLeft());
      const QImage screen = desktop.Screen(list);
      if (screen.isNull()) return false;
      for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
          if (!box.contains(x, y) && qGray(screen.pixel(x, y)) == 0) return false;
      return true;
    });
    co_await p.Do("the login box closed", [&main] { main.m_pLoginDlg->EndDialog(IDCANCEL); });
    co_await ExitThePlayer(p);
  });
}

}  // namespace
