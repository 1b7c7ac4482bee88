#include "UpdateTestSite.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ModalScript.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/TrayIcon.h"
#include "updater/NovaliftApp.h"
#include "updater/NovaliftDlg.h"
#include "updater/PlayerWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using win::test::MessageBoxHook;
using win::test::MessageBoxRequest;
using win::test::ModalScript;

// Waits for a condition while window messages are handled, because the dialog learns of its
// worker's progress through them. The default limit of 60 seconds only matters when a run hangs.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
  return win::test::MessageRecorder::PumpUntil(done, timeoutMs);
}

// Reads the whole list box from the first row down, so a test compares the complete log and an
// extra line fails as well as a missing one.
QStringList LogLines(CWnd& dialog) {
  QStringList lines;
  CListBox* list = static_cast<CListBox*>(dialog.GetDlgItem(CNovaliftDlg::IDC_LOG));
  for (int i = 0; i < list->GetCount(); ++i) {
    QString line;
    list->GetText(i, line);
    lines.append(line);
  }
  return lines;
}

int BarPosition(CWnd& dialog, int id) { return static_cast<int>(::SendMessage(::GetDlgItem(dialog.m_hWnd, id), PBM_GETPOS)); }
QString ButtonText(CWnd& dialog) { return dialog.GetDlgItemText(CNovaliftDlg::IDC_ACTION); }
// The click is sent and not posted, so the button's handler, with any box it opens, has finished
// when this returns.
void PressButton(CWnd& dialog) { ::SendMessage(::GetDlgItem(dialog.m_hWnd, CNovaliftDlg::IDC_ACTION), BM_CLICK); }

// Answers every box with `answer` and keeps the texts.
struct Boxes {
  QStringList texts;
  QStringList captions;
  // The default agrees to everything: Yes, Retry or OK, by the kind of box. The mask drops the
  // icon bits, so MB_YESNO | MB_ICONQUESTION (0x24) still compares equal to MB_YESNO (4).
  std::function<int(const MessageBoxRequest&)> answer = [](const MessageBoxRequest& r) {
    return (r.type & MB_TYPEMASK) == MB_YESNO ? IDYES : (r.type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
  };
  // Declared last, so it is set up after the members its lambda uses and is removed before they
  // are destroyed. The lambda holds this object's address, so a Boxes must stay where it was made.
  MessageBoxHook hook {[this](const MessageBoxRequest& request) {
    texts.append(request.text);
    captions.append(request.caption);
    return answer(request);
  }};
};

// The question expected whenever a run that is still going is to be left.
const QString kQuit = QStringLiteral(u"确定要退出升级吗?\n退出后下次可以继续。");

}  // namespace

TEST(NovaliftDlgTest, ARunClosesThePlayerInstallsAndFinishesByStartingItAgain) {
  UpdateTestSite site;
  standin::UpdatePackage package;
  package.version = "3.0";
  package.entries.push_back(Entry(0, "whatsnew.txt", "", std::string(3000, 'n')));
  ASSERT_TRUE(site.Serve(package));
  // The player has to be running before the dialog starts, or there would be no question about
  // closing it.
  ASSERT_TRUE(StartStandinPlayer(site.Folder()));
  Boxes boxes;
  CNovaliftDlg dialog(site.ListUrl());
  // Filled inside the script, as the icon is gone once DoModal has returned.
  std::vector<win::test::TrayIconState> trayDuringRun;
  ModalScript script;
  script.Then([&](CWnd& window) {
    EXPECT_TRUE(::IsWindowVisible(window.m_hWnd));
    // Keeps handling messages until the run has ended. The checks that follow read its final
    // state.
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetState() == CNovaliftDlg::kFinished; }));
    trayDuringRun = win::test::TrayIcons();
    EXPECT_EQ(ButtonText(window), QStringLiteral(u"完成"));
    EXPECT_EQ(LogLines(window),
              (QStringList {QStringLiteral(u"当前版本为:1.0"), QStringLiteral(u"开始下载文件whatsnew.txt..."),
                            QStringLiteral(u"下载完成!"), QStringLiteral(u"开始更新..."),
                            QStringLiteral(u"更新完成,当前版本为:3.0")}));
    EXPECT_EQ(BarPosition(window, CNovaliftDlg::IDC_PROGRESS_FILE), 100);
    EXPECT_EQ(BarPosition(window, CNovaliftDlg::IDC_PROGRESS_TOTAL), 100);
    PressButton(window);
  });
  // The finish button ends the dialog with IDOK.
  EXPECT_EQ(dialog.DoModal(), IDOK);

  EXPECT_EQ(boxes.texts,
            QStringList {QStringLiteral(u"安装程序检测到Sonvia客户端正在运行，必须将其关闭才能继续进行升级，立即将其关闭吗?")});
  ASSERT_EQ(trayDuringRun.size(), 1u);
  EXPECT_EQ(trayDuringRun[0].tip, QStringLiteral(u"在线升级"));
  EXPECT_TRUE(win::test::TrayIcons().empty());
  EXPECT_EQ(ReadFileBytes(site.Path(QStringLiteral("whatsnew.txt"))), QByteArray(3000, 'n'));
  // Closed by the updater, then started again by "完成".
  ASSERT_TRUE(WaitForPlayerLog(site.Folder(), 3));
  // The player is a process of its own and logs in its own time, hence the wait for three lines
  // before they are compared.
  EXPECT_EQ(StandinPlayerLog(site.Folder()),
            (QStringList {QStringLiteral("started"), QStringLiteral("closed"), QStringLiteral("started")}));
  // Closes the restarted player, so that it does not outlive the test. The fourth line is its
  // second "closed".
  os::PostMessage(FindPlayerWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForPlayerLog(site.Folder(), 4));
}

TEST(NovaliftDlgTest, AListThatCannotBeFetchedEndsAtFinishWhichStillStartsThePlayer) {
  UpdateTestSite site;
  // The player is put in place but not started, so no question about closing it comes and the box
  // about the failed download is the only one.
  ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_PLAYER), site.Path(QStringLiteral("sonviaplayer"))));
  Boxes boxes;
  bool shownBeforeTheBox = false;
  boxes.answer = [&](const MessageBoxRequest& request) {
    // Looked up at the moment the box opens, because afterwards the window would be visible either
    // way.
    shownBeforeTheBox = ::IsWindowVisible(request.owner);
    return IDOK;
  };
  // The server has nothing at this path, so the run fails at its first step.
  CNovaliftDlg dialog(QString::fromStdString(site.Server().BaseUrl() + "/no/list.txt"));
  ModalScript script;
  script.Then([&](CWnd& window) {
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetState() == CNovaliftDlg::kFinished; }));
    EXPECT_EQ(LogLines(window), (QStringList {QStringLiteral(u"当前版本为:1.0"), QStringLiteral(u"无法获取升级列表文件!")}));
    // Minimised it hides; a double click on the tray icon brings it back.
    window.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_FALSE(::IsWindowVisible(window.m_hWnd));
    ASSERT_TRUE(win::test::ClickTrayIcon(window.m_hWnd, CNovaliftDlg::kTrayIconId, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(window.m_hWnd) != FALSE; }, 5000));
    PressButton(window);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes.texts, QStringList {QStringLiteral("Failed to retrieve a HTTP 200 status!")});
  EXPECT_EQ(boxes.captions, QStringList {QStringLiteral(u"在线升级")});
  EXPECT_TRUE(shownBeforeTheBox);
  // One line is enough here: the player was not running before, so its log begins with this start.
  ASSERT_TRUE(WaitForPlayerLog(site.Folder(), 1));
  os::PostMessage(FindPlayerWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForPlayerLog(site.Folder(), 2));
}

TEST(NovaliftDlgTest, TheWindowShowsAtOnceWhileTheListIsSlowAndCanBeLeft) {
  UpdateTestSite site;
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "a.txt", "", "a"));
  ASSERT_TRUE(site.Serve(package));
  // Holds the list back for the whole test, which keeps the run in its first step.
  site.Server().SetFault("/update/Update.txt", standin::Fault::Delay(300000));
  Boxes boxes;
  CNovaliftDlg dialog(site.ListUrl());
  ModalScript script;
  script.Then([&](CWnd& window) {
    // The list is still on its way, and the window is there with its bars and its button.
    EXPECT_TRUE(::IsWindowVisible(window.m_hWnd));
    // One request at the server proves that the worker is already waiting for the list, so the
    // window is being tested during the download and not before it.
    EXPECT_TRUE(site.Server().WaitForRequests(1, std::chrono::seconds(30)));
    EXPECT_EQ(LogLines(window), QStringList {QStringLiteral(u"当前版本为:1.0")});
    EXPECT_EQ(ButtonText(window), QStringLiteral(u"取消"));
    EXPECT_EQ(BarPosition(window, CNovaliftDlg::IDC_PROGRESS_TOTAL), 0);
    PressButton(window);  // Yes: leave
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes.texts, QStringList {kQuit});
  // The list's download ends with the stop, as the dialog's end stops it.
  dialog.Engine().Stop();
  // The worker has to end although the server still withholds the list. Waiting here also means it
  // is done before the dialog that owns the engine is destroyed.
  EXPECT_TRUE(dialog.Engine().WaitForWorker(30000));
}

TEST(NovaliftDlgTest, LeavingARunAsksFirstAndNeverStartsThePlayer) {
  UpdateTestSite site;
  // A player that could be started has to be there, or the missing player.log at the end would
  // prove nothing.
  ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_PLAYER), site.Path(QStringLiteral("sonviaplayer"))));
  standin::UpdatePackage package;
  package.entries.push_back(Entry(0, "slow.bin", "", "slow"));
  ASSERT_TRUE(site.Serve(package));
  // The only file is held back, so the run cannot finish while the questions are asked.
  site.Server().SetFault("/update/1/slow.bin", standin::Fault::Delay(60000));
  Boxes boxes;
  int quitAnswer = IDNO;
  // Reads quitAnswer by reference at each box, so the script can change the answer from No to Yes
  // between two attempts.
  boxes.answer = [&](const MessageBoxRequest&) { return quitAnswer; };
  CNovaliftDlg dialog(site.ListUrl());
  ModalScript script;
  script.Then([&](CWnd& window) {
    EXPECT_EQ(ButtonText(window), QStringLiteral(u"取消"));
    PressButton(window);  // No: the run goes on
    EXPECT_EQ(dialog.GetState(), CNovaliftDlg::kRunning);
    EXPECT_TRUE(::IsWindowVisible(window.m_hWnd));
    window.SendMessage(WM_CLOSE);  // the close box asks the same; No again
    EXPECT_TRUE(::IsWindowVisible(window.m_hWnd));
    quitAnswer = IDYES;
    window.SendMessage(WM_CLOSE);
  });
  // Leaving through the close box ends the dialog with IDCANCEL, whereas the cancel button in the
  // test above ends it with IDOK.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Three attempts, three questions: the button once and the close box twice. An earlier No does
  // not silence the next one.
  EXPECT_EQ(boxes.texts, (QStringList {kQuit, kQuit, kQuit}));
  EXPECT_EQ(boxes.captions[0], QStringLiteral(u"退出升级"));
  EXPECT_TRUE(dialog.Engine().StopRequested());
  EXPECT_FALSE(QFileInfo::exists(site.Path(QStringLiteral("slow.bin"))));
  // The player writes this log when it starts, so its absence shows that it never ran.
  EXPECT_FALSE(QFileInfo::exists(site.Path(QStringLiteral("player.log"))));
}

TEST(NovaliftAppTest, WithoutTheLaunchMarkerNothingRuns) {
  // An empty line, plain arguments, and the same arguments behind a word that is not accepted. All
  // three must end in the same refusal.
  for (const char* line : {"", "2.0|http://h/Update.txt", "SONVUP|2.0|http://h/Update.txt"}) {
    // Made anew for each line, so the expected list holds the one box of that line.
    Boxes boxes;
    CNovaliftApp app;
    app.m_lpCmdLine = QString::fromLatin1(line);
    EXPECT_FALSE(app.InitInstance()) << line;
    EXPECT_EQ(boxes.texts, QStringList {QStringLiteral(u"升级程序无法独立启动!")}) << line;
    // The refusal comes before a main window is set.
    EXPECT_EQ(app.m_pMainWnd, nullptr) << line;
  }
}

// The title and the button texts of the real message box that `show` opens; the box is closed
// with its first button once it is up.
std::pair<QString, QStringList> ReadBox(const std::function<void()>& show) {
  std::pair<QString, QStringList> seen;
  // show() blocks inside the box's own event loop, so the box can only be read from something that
  // loop runs. The timer does that.
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up yet, or another widget may be the active one; the next tick looks
    // again.
    if (!box || !box->isVisible()) return;
    // Stopped before the click, so no further tick handles the same box again.
    look.stop();
    seen.first = box->windowTitle();
    // Takes out the shortcut marker, so "是(&Y)" reads as "是(Y)".
    for (QAbstractButton* button : box->buttons()) seen.second.append(button->text().remove(u'&'));
    // Closes the box, which lets show() return.
    box->buttons().constFirst()->click();
  });
  look.start();
  show();
  return seen;
}

TEST(NovaliftAppTest, ItsBoxesSpeakChinese) {
  // No Boxes object in this test: its hook would answer in place of the real message boxes whose
  // texts are wanted here.
  CNovaliftApp app;
  const auto refusal = ReadBox([&] { EXPECT_FALSE(app.InitInstance()); });
  EXPECT_EQ(refusal.first, QStringLiteral(u"在线升级"));
  EXPECT_EQ(refusal.second, QStringList {QStringLiteral(u"确定")});

  UpdateTestSite site;
  ASSERT_TRUE(site.Serve(standin::UpdatePackage()));
  site.Server().SetFault("/update/Update.txt", standin::Fault::Delay(300000));  // no other box comes
  CNovaliftDlg dialog(site.ListUrl());
  std::pair<QString, QStringList> question;
  ModalScript script;
  script.Then([&](CWnd&) {
    question = ReadBox([&] { dialog.Ask(QStringLiteral(u"跳过吗?"), PromptButtons::YesNo); });
    // The list never arrives and no button is pressed, so the script has to end the dialog itself.
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  EXPECT_EQ(question.first, QStringLiteral(u"在线升级"));
  EXPECT_EQ(question.second.size(), 2);
  // The shortcut letter may or may not be part of the button's text, so both forms count.
  EXPECT_TRUE(question.second.contains(QStringLiteral(u"是(Y)")) || question.second.contains(QStringLiteral(u"是")))
      << qPrintable(question.second.join(u','));
}

// The window closed in the moment between the last file put in place and the run's end being
// shown: nothing is left to leave, so it closes without the question (a user, or the program
// that waits for the new version, would otherwise meet a box about a run that has ended).
TEST(NovaliftDlgTest, AWindowClosedOnceTheFilesAreInPlaceAsksNothing) {
  UpdateTestSite site;
  standin::UpdatePackage package;
  package.version = "3.0";
  package.entries.push_back(Entry(0, "whatsnew.txt", "", "new"));
  ASSERT_TRUE(site.Serve(package));
  Boxes boxes;
  CNovaliftDlg dialog(site.ListUrl());
  ModalScript script;
  script.Then([&](CWnd& window) {
    // No message is taken meanwhile, so the run's end is still on its way to the window.
    const QDeadlineTimer guard(60000);
    // Watches Info.ini on disk instead of the dialog's state, since the state changes only once
    // the window takes its messages. The new version there tells that the worker has installed the
    // files.
    while (site.InfoValue(QStringLiteral("version")) != QStringLiteral("3.0")) {
      ASSERT_FALSE(guard.hasExpired());
      QThread::msleep(10);
    }
    // Confirms the moment the test is about: the files are in place, yet the dialog still counts
    // the run as going.
    EXPECT_EQ(dialog.GetState(), CNovaliftDlg::kRunning);
    window.SendMessage(WM_CLOSE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Boxes would have answered a question with Yes and the window would have closed all the same,
  // so only the empty list shows that none was asked.
  EXPECT_EQ(boxes.texts, QStringList());
  EXPECT_EQ(ReadFileBytes(site.Path(QStringLiteral("whatsnew.txt"))), QByteArray("new"));
}
