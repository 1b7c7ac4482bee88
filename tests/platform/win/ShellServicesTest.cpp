// Drag and drop, the clipboard, the tray icon and the shell's handlers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>

#include "WinTestApp.h"
#include "common/TestEnv.h"
#include "platform/text/AnsiText.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"

using win::test::MessageRecorder;

namespace {

// What the window system does when something is dropped on `widget` at `at`.
bool Drop(QWidget* widget, const QMimeData& data, QPoint at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
  // Qt's order for a drag is enter, move, drop, and a widget that refuses one stage never sees the
  // next, so each refusal ends the call with false. The events hold only a pointer to `data`,
  // which is enough because sendEvent returns after delivery.
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

// Takes the file list of WM_DROPFILES as the main window's handler does.
class FileDropWnd : public CWnd {
 public:
  QStringList files;
  CPoint point;

 protected:
  afx_msg void OnDropFiles(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      QString name;
      ::DragQueryFile(drop, i, &name, 260);
      files << name;
    }
    POINT at{};
    ::DragQueryPoint(drop, &at);
    // The names and the point are both copied out before DragFinish, which releases the handle
    // they are read from.
    point = at;
    ::DragFinish(drop);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FileDropWnd, CWnd)
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST(DragAndDrop, DroppedFileArrivesAsItsPath) {
  QTemporaryDir folder;
  // The Chinese name shows that the path gets through without loss in any conversion.
  const QString song = folder.path() + "/歌曲.mp3";
  ASSERT_TRUE(WriteFileBytes(song, "ID3"));
  FileDropWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, QString(), "drop", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, 0));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(song)});
  data.setText(song);  // file managers add the path as text
  EXPECT_FALSE(Drop(wnd.GetClientWidget(), data, QPoint(20, 30)));  // not accepting files yet
  ::DragAcceptFiles(wnd.m_hWnd, TRUE);
  ASSERT_TRUE(Drop(wnd.GetClientWidget(), data, QPoint(20, 30)));
  // Pumping until the list fills keeps the test from relying on WM_DROPFILES being handled inside
  // Drop.
  ASSERT_TRUE(wintest::PumpUntil([&] { return !wnd.files.isEmpty(); }));
  EXPECT_EQ(wnd.files, QStringList{song});
  EXPECT_EQ(wnd.point, CPoint(20, 30));
  // Text alone is not a file.
  QMimeData text;
  text.setText("not a file");
  // Refused even though the window now accepts files, so the refusal comes from the data and not
  // from the switch.
  EXPECT_FALSE(Drop(wnd.GetClientWidget(), text, QPoint(5, 5)));
  wnd.DestroyWindow();
}

// A drop target that takes the program's own song block and refuses anything else.
class SongTarget : public COleDropTarget {
 public:
  explicit SongTarget(UINT format) : m_format(format) {}
  QByteArray received;
  QStringList files;
  CPoint lastPoint;

  // Entering gives the same answer as moving, and also notes the point, so the two cannot
  // disagree.
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keys, CPoint point) override {
    return OnDragOver(window, data, keys, point);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    lastPoint = point;
    // The || binds before the ?:, so either format alone yields a copy. Plain text matches neither
    // and is refused before OnDrop is reached.
    return data->IsDataAvailable(m_format) || data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
    // The program's own format is tried first. The block is freed here once its bytes are copied,
    // as is the file list below.
    if (HGLOBAL block = data->GetGlobalData(m_format)) {
      received = win::BytesOfGlobal(block);
      ::GlobalFree(block);
      return TRUE;
    }
    // This stands before the file branch, so files whose paths also come as text are taken only if
    // the data object does not report CF_TEXT for them.
    if (data->IsDataAvailable(CF_TEXT)) return FALSE;  // text: nothing happens
    if (HGLOBAL block = data->GetGlobalData(CF_HDROP)) {
      for (UINT i = 0; i < ::DragQueryFile(static_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0); ++i) {
        QString name;
        ::DragQueryFile(static_cast<HDROP>(block), i, &name, 0);
        files << name;
      }
      ::GlobalFree(block);
      return TRUE;
    }
    return FALSE;
  }

 private:
  UINT m_format;
};

TEST(DragAndDrop, ProgramsOwnDataTypeGoesFromSourceToTarget) {
  // The same name must give the same number each time; that is how a source and a target agree on
  // a format without sharing a constant.
  const UINT format = ::RegisterClipboardFormat("SongDragData");
  EXPECT_EQ(::RegisterClipboardFormat("SongDragData"), format);
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, QString(), "target", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, 0));
  SongTarget target(format);
  ASSERT_TRUE(target.Register(&wnd));
  // One target object cannot be registered again while it is still registered.
  EXPECT_FALSE(target.Register(&wnd));

  // The block the song list drags: its bytes arrive unchanged, NULs included.
  QByteArray block(8 + 572, '\0');
  // The block is 580 bytes and begins with a NUL, so a copy that treated it as a string would come
  // out empty and the comparison below would fail.
  block[4] = 1;
  block[12] = 7;
  COleDataSource source;
  source.CacheGlobalData(format, win::GlobalFromBytes(block));
  // The hook plays the user's part in the drag: it drops the offered data on the window, and the
  // effect it returns is the one DoDragDrop is expected to report.
  win::test::DragHook drag([&](const win::test::DragRequest& request) -> DWORD {
    return Drop(wnd.GetClientWidget(), *request.data, QPoint(40, 50)) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  });
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
  EXPECT_EQ(target.received, block);
  EXPECT_EQ(target.lastPoint, CPoint(40, 50));

  // Plain text is refused; a file manager's files (with their paths as text) are files.
  QMimeData text;
  text.setText("abc");
  EXPECT_FALSE(Drop(wnd.GetClientWidget(), text, QPoint(1, 1)));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/music/a.mp3")});
  files.setText("/music/a.mp3");
  // The test never creates this file; the target only lists the path it is given.
  EXPECT_TRUE(Drop(wnd.GetClientWidget(), files, QPoint(1, 1)));
  EXPECT_EQ(target.files, QStringList{"/music/a.mp3"});

  target.Revoke();
  // Revoking must also switch off drops on the widget, or Qt would go on offering them.
  EXPECT_FALSE(wnd.GetClientWidget()->acceptDrops());
  wnd.DestroyWindow();
}

TEST(Clipboard, TextInTheAnsiCodePage) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, QString(), "clip", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  // CF_TEXT data ends with a NUL, so the terminator is part of the array and counts in the size
  // allocated and copied below.
  const QByteArray lyrics = text::ToAnsi(QStringLiteral("第一行\r\n第二行\r\n")) + '\0';
  ASSERT_TRUE(::OpenClipboard(wnd.m_hWnd));
  EXPECT_FALSE(::OpenClipboard(wnd.m_hWnd));  // open already
  ASSERT_TRUE(::EmptyClipboard());
  HGLOBAL block = ::GlobalAlloc(GMEM_DDESHARE, static_cast<SIZE_T>(lyrics.size()));
  std::memcpy(::GlobalLock(block), lyrics.constData(), static_cast<size_t>(lyrics.size()));
  ::GlobalUnlock(block);
  // Getting the same handle back means success. The clipboard then owns the block, so the test
  // does not free it.
  EXPECT_EQ(::SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(::CloseClipboard());
  // Qt sees decoded text: the terminator is gone and the CR LF pairs are kept.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二行\r\n"));

  ASSERT_TRUE(::OpenClipboard(wnd.m_hWnd));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_TEXT));
  const HANDLE read = ::GetClipboardData(CF_TEXT);
  ASSERT_TRUE(read);
  // This handle still belongs to the clipboard, so it is read before CloseClipboard and not freed.
  EXPECT_EQ(win::BytesOfGlobal(read), lyrics);
  ::CloseClipboard();
  wnd.DestroyWindow();
}

TEST(TrayIcon, TipIsCutAndClicksArriveAsTheCallbackMessage) {
  MessageRecorder owner;
  NOTIFYICONDATA data;
  data.hWnd = owner.Hwnd();
  data.uID = 88;
  data.uFlags = NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = WM_USER + 40;
  // 200 characters is more than a tip may hold; the icon must keep exactly kNotifyTipLength of
  // them.
  data.szTip = QString(200, QChar(u'歌'));
  ASSERT_TRUE(::Shell_NotifyIcon(NIM_ADD, &data));
  EXPECT_FALSE(::Shell_NotifyIcon(NIM_ADD, &data));  // it exists
  auto icons = win::test::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip.size(), kNotifyTipLength);
  // Only the tip is flagged, so the callback message given with NIM_ADD has to survive the change;
  // the click below depends on it.
  data.uFlags = NIF_TIP;
  data.szTip = "Sonvia";
  ASSERT_TRUE(::Shell_NotifyIcon(NIM_MODIFY, &data));
  EXPECT_EQ(win::test::TrayIcons()[0].tip, QStringLiteral("Sonvia"));

  owner.Only({WM_USER + 40});
  // One simulated press brings two messages, down and then up, hence the wait for two. wParam
  // carries the icon's id and lParam the mouse message.
  ASSERT_TRUE(win::test::ClickTrayIcon(owner.Hwnd(), 88, WM_RBUTTONDOWN));
  ASSERT_TRUE(owner.WaitFor(WM_USER + 40, 3000, 2));
  EXPECT_EQ(owner.Messages()[0].wParam, 88u);
  EXPECT_EQ(owner.Messages()[0].lParam, static_cast<LPARAM>(WM_RBUTTONDOWN));
  EXPECT_EQ(owner.Messages()[1].lParam, static_cast<LPARAM>(WM_RBUTTONUP));

  ASSERT_TRUE(::Shell_NotifyIcon(NIM_DELETE, &data));
  EXPECT_FALSE(::Shell_NotifyIcon(NIM_DELETE, &data));
  EXPECT_TRUE(win::test::TrayIcons().empty());
}

TEST(Shell, RefusesAddressesOfOtherSchemesAndMissingFiles) {
  // ShellExecute returns a number dressed as a handle: values above 32 mean success, lower ones
  // are error codes, so it is cast before comparing.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(::ShellExecute(nullptr, "open", "javascript:alert(1)", QString(), QString(), SW_SHOW)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(::ShellExecute(nullptr, "open", "/nonexistent/file.mp3", QString(), QString(), SW_SHOW)),
            SE_ERR_FNF);
  EXPECT_FALSE(win::ShowInFolder("/nonexistent/file.mp3"));
}

TEST(Shell, StartsProgramsWithTheirArguments) {
  QTemporaryDir folder;
  const QString marker = folder.path() + "/started";
  const QString script = folder.path() + "/Update";
  // The script writes its first argument to the marker file. echo adds the newline that the
  // expected bytes end with.
  ASSERT_TRUE(WriteFileBytes(script, QByteArray("#!/bin/sh\necho \"$1\" > \"") + marker.toUtf8() + "\"\n"));
  // Without the execute permission the script could not be started as a program.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ::ShellExecute(nullptr, "open", script, "launch|2.0|http://127.0.0.1/list", folder.path(), SW_SHOW));
  EXPECT_GT(result, 32);
  // The shell creates the marker empty before echo writes to it, so the wait is for content and
  // not for the file to exist.
  ASSERT_TRUE(wintest::PumpUntil([&] { return ReadFileBytes(marker).size() > 0; }, 5000));
  // The whole string arrives as $1. Had a shell parsed it, each | would have split it into a
  // pipeline.
  EXPECT_EQ(ReadFileBytes(marker), QByteArray("launch|2.0|http://127.0.0.1/list\n"));
}

}  // namespace
