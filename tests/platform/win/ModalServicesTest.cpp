// The modal services answered by their test hooks: popup menus, message boxes, the file
// dialog and the folder picker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <functional>
#include <QTemporaryDir>

#include "WinTestApp.h"
#include "common/TestEnv.h"
#include "platform/win/AfxWin.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/ServiceHooks.h"

using namespace win::test;

namespace {

// A menu with a checked item, a greyed item, a separator and a submenu.
void BuildMenu(CMenu& menu) {
  // A failed ASSERT here leaves this helper alone, not the calling test, which would go on with
  // whatever part of the menu was built.
  ASSERT_TRUE(menu.CreatePopupMenu());
  // The tests address these entries both by command id (10, 11, 3, 4) and by position (0 to 3), so
  // adding or moving an entry changes what they check.
  menu.AppendMenu(MF_STRING | MF_CHECKED, 10, "主界面");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 11, "添加音乐");
  menu.AppendMenu(MF_SEPARATOR);
  // The submenu is built in a local CMenu and detached when it is appended. From then on the
  // parent menu owns the handle, and the destructor of the local object has nothing left to
  // destroy.
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 3, "歌词前进0.5秒");
  sub.AppendMenu(MF_STRING, 4, "歌词后退0.5秒");
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "歌词调整");
}

TEST(PopupMenu, HookSeesTheMenuAndChoosesACommand) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, QString(), "owner", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  CMenu menu;
  BuildMenu(menu);
  MenuRequest seen{};
  // The request is copied out because the checks run after the menu has closed. The answer 4 is
  // the id of an entry inside the submenu, so a choice may come from a nested level.
  MenuHook hook([&](const MenuRequest& request) {
    seen = request;
    return 4u;
  });
  // With TPM_RETURNCMD the return value is the chosen command id itself, not a success flag.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 30, 40, &owner), 4);
  ASSERT_EQ(seen.items.size(), 4u);
  EXPECT_EQ(seen.owner, owner.m_hWnd);
  EXPECT_EQ(seen.at.x, 30);
  EXPECT_TRUE(seen.items[0].checked);
  EXPECT_EQ(seen.items[0].text, QStringLiteral("主界面"));
  EXPECT_TRUE(seen.items[1].grayed);
  EXPECT_TRUE(seen.items[2].separator);
  ASSERT_EQ(seen.items[3].submenu.size(), 2u);
  EXPECT_EQ(seen.items[3].submenu[1].id, 4u);
  owner.DestroyWindow();
}

// Without TPM_RETURNCMD the call returns plain success, and the chosen id reaches the owner as a
// WM_COMMAND, which the test has to wait for.
TEST(PopupMenu, WithoutReturnCmdTheChoiceArrivesAsACommand) {
  MessageRecorder owner;
  CMenu menu;
  BuildMenu(menu);
  // Recording is narrowed to these two messages, so that the front of the list shows whether
  // WM_INITMENUPOPUP came before the command.
  owner.Only({WM_COMMAND, WM_INITMENUPOPUP});
  {
    MenuHook hook([](const MenuRequest&) { return 10u; });
    EXPECT_TRUE(::TrackPopupMenu(menu, TPM_RIGHTBUTTON, 0, 0, 0, owner.Hwnd(), nullptr));
  }
  ASSERT_TRUE(owner.WaitFor(WM_COMMAND, 3000));
  EXPECT_EQ(LOWORD(owner.Last(WM_COMMAND)->wParam), 10);
  EXPECT_EQ(owner.Messages().front().message, static_cast<UINT>(WM_INITMENUPOPUP));
  // A greyed command cannot be chosen: it counts as dismissing the menu.
  MenuHook greyed([](const MenuRequest&) { return 11u; });
  EXPECT_EQ(::TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner.Hwnd(), nullptr), 0);
}

TEST(PopupMenu, ItemsChangeByCommandAndPosition) {
  CMenu menu;
  BuildMenu(menu);
  // CheckMenuItem returns the state before the change: entry 10 was built checked, so MF_CHECKED
  // comes back although the call clears the mark. The next line reads the new state.
  EXPECT_EQ(menu.CheckMenuItem(10, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(menu.GetMenuState(10, MF_BYCOMMAND) & MF_CHECKED, 0u);
  menu.EnableMenuItem(3, MF_BYCOMMAND | MF_GRAYED);  // found in the submenu
  // The two 3s differ: EnableMenuItem looked for command id 3, while GetSubMenu(3) takes the
  // fourth position of the parent. Inside that submenu, id 3 sits at position 0.
  EXPECT_TRUE(menu.GetSubMenu(3)->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  // An entry that opens a submenu has no command id, which is reported as -1.
  EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));
  // Both raw handles are saved first, because DestroyMenu leaves the CMenu without its handle.
  // Destroying the parent must take the attached submenu with it.
  const HMENU handle = menu.m_hMenu;
  const HMENU sub = menu.GetSubMenu(3)->m_hMenu;
  menu.DestroyMenu();
  EXPECT_FALSE(::IsMenu(handle));
  EXPECT_FALSE(::IsMenu(sub));
  EXPECT_FALSE(::AppendMenu(handle, MF_STRING, 1, "x"));
}

TEST(MessageBoxes, HookAnswersWithTheButtonsOfTheSet) {
  MessageBoxRequest seen{};
  MessageBoxHook hook([&](const MessageBoxRequest& request) {
    seen = request;
    return IDNO;
  });
  EXPECT_EQ(::MessageBox(nullptr, "确定要退出升级吗?", "退出升级", MB_YESNO), IDNO);
  EXPECT_EQ(seen.caption, QStringLiteral("退出升级"));
  // MB_TYPEMASK keeps the button set and drops the icon, default button and other flag bits of the
  // type.
  EXPECT_EQ(seen.type & MB_TYPEMASK, MB_YESNO);
  ::MessageBox(nullptr, "x", QString(), MB_OK);
  // A box without a caption gets the standard title, so the hook sees the caption after that
  // default has been filled in.
  EXPECT_EQ(seen.caption, QStringLiteral("Error"));
  // Under the program's Chinese texts the standard caption is Chinese too.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  ::MessageBox(nullptr, "x", QString(), MB_OK);
  EXPECT_EQ(seen.caption, QString::fromUtf8("错误"));
  QLocale::setDefault(before);
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, QString(), "w", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  // The member function passes its own window as the owner, and the text arrives unchanged.
  window.MessageBox("名字不能为空。");
  EXPECT_EQ(seen.owner, window.m_hWnd);
  EXPECT_EQ(seen.text, QStringLiteral("名字不能为空。"));
  // The four calls are the yes/no box, the two boxes without a caption and the one opened through
  // the window.
  EXPECT_EQ(hook.Calls(), 4);
  window.DestroyWindow();
}

TEST(FileDialog, MultipleChoiceIsReadOneByOne) {
  FileDialogRequest seen{};
  FileDialogHook hook([&](const FileDialogRequest& request) {
    seen = request;
    return std::optional<QStringList>(QStringList{"/music/a.mp3", "/music/b.wma"});
  });
  // The filter string alternates display name and pattern, separated by bars and closed by two.
  // The request carries each pair as one Qt filter, with the pattern's semicolons turned into
  // spaces: *.mp3;*.wma becomes (*.mp3 *.wma).
  CFileDialog dialog(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT, "mp3(*.mp3);wma(*.wma)|*.mp3;*.wma||");
  dialog.m_ofn.nMaxFile = 8192;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(seen.multiple);
  EXPECT_EQ(seen.filters, QStringList{"mp3(*.mp3);wma(*.wma) (*.mp3 *.wma)"});
  QStringList paths;
  // GetNextPathName returns the path at pos and moves pos on; after the last path pos is null,
  // which ends the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths << dialog.GetNextPathName(pos);
  EXPECT_EQ(paths, (QStringList{"/music/a.mp3", "/music/b.wma"}));
  // A choice that does not fit the buffer cancels, as in Win32.
  dialog.m_ofn.nMaxFile = 10;
  // The hook still picks both files, but /music/a.mp3 alone has 12 characters against a limit of
  // 10.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // An empty optional stands for a cancelled dialog, as opposed to a list of chosen paths.
  FileDialogHook cancel([](const FileDialogRequest&) { return std::optional<QStringList>(); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(FileDialog, EveryFileOfAMultipleChoiceIsReadHoweverTheDialogGivesThem) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  const QString a = folder + QStringLiteral("/a.mp3");
  const QString b = folder + QStringLiteral("/b 2.wma");
  const QString quoted = folder + QStringLiteral("/\"odd\"name.mp3");  // a real file with quotes in its name
  // The files are really created, so a lookup on disk can tell a name that contains quotes from a
  // typed list of quoted names.
  for (const QString& path : {a, b, quoted}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // In each case, given is what the dialog hands back and paths is what the reading loop must
  // produce. One string such as folder/"a.mp3" "b 2.wma" has to come out as two full paths, and
  // the blank inside the second name must not split it.
  const struct {
    const char* what;
    QStringList given;
    QStringList paths;
  } cases[] = {
      {"full paths", {a, b}, {a, b}},
      {"quoted names typed into the name box", {folder + QStringLiteral("/\"a.mp3\" \"b 2.wma\"")}, {a, b}},
      {"quoted names, one of them a full path", {folder + QStringLiteral("/\"a.mp3\" \"") + b + u'"'}, {a, b}},
      {"the folder, then the names", {folder, QStringLiteral("a.mp3"), QStringLiteral("b 2.wma")}, {a, b}},
      {"a file whose name holds quotes", {quoted, a}, {quoted, a}},
  };
  for (const auto& c : cases) {
    FileDialogHook hook([&](const FileDialogRequest&) { return std::optional<QStringList>(c.given); });
    CFileDialog dialog(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT, "mp3(*.mp3);wma(*.wma)|*.mp3;*.wma||");
    dialog.m_ofn.nMaxFile = 8192;
    ASSERT_EQ(dialog.DoModal(), IDOK) << c.what;
    QStringList paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;) paths << dialog.GetNextPathName(pos);
    EXPECT_EQ(paths, c.paths) << c.what;
  }
}

// Browser callback: once the window is up, it asks for a preset selection. TRUE says that the last
// argument is a path and not an item list; data is the lParam of the BROWSEINFO, here the address
// of a QString.
int PresetFolder(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
  return 0;
}

TEST(FolderPicker, OpensAtThePresetPathAndReturnsTheChoice) {
  QTemporaryDir chosen;
  const QString preset = QDir::homePath();
  FolderPickerRequest seen{};
  FolderPickerHook hook([&](const FolderPickerRequest& request) {
    seen = request;
    return std::optional<QString>(chosen.path());
  });
  BROWSEINFO info;
  info.lpszTitle = "请选择文件夹";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &PresetFolder;
  // The address of the string itself is passed, so preset has to outlive the call to
  // SHBrowseForFolder.
  info.lParam = reinterpret_cast<LPARAM>(&preset);
  LPITEMIDLIST list = ::SHBrowseForFolder(&info);
  ASSERT_TRUE(list);
  // The hook was given the preset path, so the callback had already run and set its selection when
  // the hook was asked.
  EXPECT_EQ(seen.selection, preset);
  EXPECT_EQ(seen.title, QStringLiteral("请选择文件夹"));
  QString path;
  ASSERT_TRUE(::SHGetPathFromIDList(list, &path));
  EXPECT_EQ(path, chosen.path());
  // The caller owns the returned item list and has to release it through the shell's allocator.
  IMalloc* allocator = nullptr;
  ASSERT_EQ(::SHGetMalloc(&allocator), S_OK);
  allocator->Free(list);
  EXPECT_FALSE(::SHGetPathFromIDList(list, &path));  // freed
  // The first hook is still in scope, but the newer one answers. Its path does not exist, so
  // BIF_RETURNONLYFSDIRS turns the choice into a null result.
  FolderPickerHook notFolder([](const FolderPickerRequest&) { return std::optional<QString>("/nonexistent/x"); });
  EXPECT_EQ(::SHBrowseForFolder(&info), nullptr);  // only file-system folders
}

// The desktop's own browser: the caller's text, line breaks and all, is the instruction inside
// it; its title is the standard one for choosing a folder.
TEST(FolderPicker, ShowsItsTextInsideUnderTheStandardTitle) {
  BROWSEINFO info;
  info.lpszTitle = QString::fromUtf8("请选择搜索文件夹\n文件夹及子文件夹中mp3文件将自动添加到列表中");
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  QString title, instruction;
  // Looks at the browser once it is up, then cancels it.
  std::function<void()> look = [&] {
    // No modal widget exists until the browser is shown, so the function queues itself again on
    // each pass of the event loop until there is one.
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!browser) {
      QTimer::singleShot(0, look);
      return;
    }
    title = browser->windowTitle();
    for (const QLabel* label : browser->findChildren<QLabel*>())
      if (label->text() == info.lpszTitle) instruction = label->text();
    // Rejecting the dialog ends its modal loop; without it SHBrowseForFolder would not return to
    // the test.
    browser->reject();
  };
  // The look is queued beforehand because the next call blocks; the timer fires inside the
  // browser's own event loop.
  QTimer::singleShot(0, look);
  EXPECT_EQ(::SHBrowseForFolder(&info), nullptr);
  EXPECT_FALSE(title.isEmpty());
  EXPECT_FALSE(title.contains(u'\n'));
  EXPECT_NE(title, info.lpszTitle);
  EXPECT_EQ(instruction, info.lpszTitle);
}

// Neither the file dialog nor the folder picker opens where the program was started: both open
// in the user's music folder, or at home without one, when the program names no folder.
TEST(Pickers, OpenInTheMusicFolderElseAtHome) {
  ScopedTestHome home;
  QTemporaryDir startedFrom;
  // The working directory is shared by the whole process, so it is remembered here and set back at
  // the end.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
  const QString music = home.Path() + QStringLiteral("home/Music");
  // The folder each real picker shows once it is up; then it is cancelled.
  QString shown;
  std::function<void()> look = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // The file dialog is itself the modal widget, while the folder picker holds a QFileDialog as a
    // child. The folder is read from the inner dialog, but the outer one is rejected.
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (!files && modal) files = modal->findChild<QFileDialog*>();
    if (!files) {
      QTimer::singleShot(0, look);
      return;
    }
    shown = files->directory().absolutePath();
    qobject_cast<QDialog*>(modal)->reject();
  };
  for (const bool withMusic : {true, false}) {
    SCOPED_TRACE(withMusic ? "a music folder" : "none");
    if (withMusic) ASSERT_TRUE(QDir().mkpath(music));
    else ASSERT_TRUE(QDir(music).removeRecursively());
    const QString expected = withMusic ? music : QDir::homePath();
    {
      // The hooked calls sit in their own block, so both hooks are gone before the real pickers
      // open below.
      FileDialogRequest seen{};
      FileDialogHook hook([&](const FileDialogRequest& request) {
        seen = request;
        return std::optional<QStringList>();
      });
      CFileDialog dialog(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT, "mp3(*.mp3)|*.mp3||");
      dialog.DoModal();
      EXPECT_EQ(seen.folder, expected);
      BROWSEINFO info;
      info.lpszTitle = "请选择文件夹";
      info.ulFlags = BIF_RETURNONLYFSDIRS;
      FolderPickerRequest picked{};
      FolderPickerHook pickerHook([&](const FolderPickerRequest& request) {
        picked = request;
        return std::optional<QString>();
      });
      ::SHBrowseForFolder(&info);
      EXPECT_EQ(picked.folder, expected);
    }
    // Emptied before each picker, so that a folder left over from the previous one cannot satisfy
    // the check.
    shown.clear();
    QTimer::singleShot(0, look);
    CFileDialog dialog(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT, "mp3(*.mp3)|*.mp3||");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, expected) << "the file dialog";
    shown.clear();
    QTimer::singleShot(0, look);
    BROWSEINFO info;
    info.lpszTitle = "请选择文件夹";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    EXPECT_EQ(::SHBrowseForFolder(&info), nullptr);
    EXPECT_EQ(shown, expected) << "the folder picker";
  }
  ASSERT_TRUE(QDir::setCurrent(before));
}

// The file dialog's size, type and date columns are as wide as what they show: none is cut.
TEST(Pickers, DetailColumnsShowWhatTheyHoldWhole) {
  QTemporaryDir folder;
  for (const QString& name : {QStringLiteral("一首很长很长的歌曲名字在这里.mp3"), QStringLiteral("b.wma")})
    ASSERT_TRUE(WriteFileBytes(folder.path() + u'/' + name, QByteArray(300000, 'x')));
  QStringList cut;
  int rows = 0;
  std::function<void()> look;
  std::function<void()> measure = [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // QFileDialog gives its detail view the object name treeView, which is how it is found here.
    auto* details = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!details) return;
    QHeaderView* header = details->header();
    // Column 0 holds the file name and is left out: a long name may be cut, the other columns may
    // not.
    for (int column = 1; column < header->count(); ++column) {
      // A column has to fit both its heading and its widest cell. The cast is needed because
      // QTreeView redeclares sizeHintForColumn as protected, while the base class has it public.
      const int needed = std::max(header->sectionSizeHint(column), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column));
      if (header->sectionSize(column) < needed) cut << QStringLiteral("%1: %2 < %3").arg(column).arg(header->sectionSize(column)).arg(needed);
    }
    // Wide enough columns are not sufficient: the right edge of the last one must also lie inside
    // the viewport, or it could be seen only by scrolling.
    if (header->sectionViewportPosition(header->count() - 1) + header->sectionSize(header->count() - 1) > details->viewport()->width())
      cut << QStringLiteral("past the view");
    files->reject();
  };
  // Once the folder's files are listed, the columns are measured after the view laid them out.
  look = [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* details = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    // The file model lists a folder in the background, so the count may be 0 or 1 at first; the
    // function repeats until both files are there.
    rows = details ? details->model()->rowCount(details->rootIndex()) : 0;
    if (rows < 2) {
      QTimer::singleShot(0, look);
      return;
    }
    // Two zero timers, one inside the other, give the layout work already queued a chance to run
    // before the widths are read.
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, measure); });
  };
  QTimer::singleShot(0, look);
  CFileDialog dialog(TRUE, QString(), QString(), OFN_ALLOWMULTISELECT, "mp3(*.mp3);wma(*.wma)|*.mp3;*.wma||");
  dialog.m_ofn.lpstrInitialDir = folder.path();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // This shows that the listing was reached, so an empty cut list is not simply the result of
  // measuring nothing.
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join(u", "));
}

}  // namespace
