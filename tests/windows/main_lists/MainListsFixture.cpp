#include "MainListsFixture.h"

#include "common/WidgetTestApp.h"
#include "controller/TestProgram.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/TreeKeys.h"
#include "media/VTStatement.h"
#include "platform/os/Folders.h"
#include "platform/win/MessageRecorder.h"
#include "platform/win/WinThread.h"
#include "ui/DirectUIGroup.h"
#include "ui/DirectUIItem.h"
#include "ui/EditList.h"
#include "ui/WndDirectUI.h"
#include "windows/PlayerViews.h"

#include <QCoreApplication>
#include <QDir>
#include <sqlite3.h>
#include <QFile>

namespace {

void PrepareWebEngine() {
  // The web engine shares its graphics contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_windows_main_lists", {.beforeApp = PrepareWebEngine});

}  // namespace

bool LoadTestServices() {
  static const bool loaded = [] {
    ScopedTestHome home;
    const QString path = home.Path() + QStringLiteral("server.xml");
    WriteFileBytes(path, QByteArray("<?xml version=\"1.0\" encoding=\"GBK\" ?><server>"
                                    "<url name=\"serviceurl\" value=\"http://%s/\" />"
                                    "<url name=\"orderurl\" value=\"http://%s/shop\" />"
                                    "<defaulturl6><name value=\"") +
                             kServiceHost + "\" /></defaulturl6></server>");
    return CVTConf::GetInstance()->LoadServerXml(path) == 0;
  }();
  return loaded;
}

MainListsTest::MainListsTest() {
  SelectUIText(936);
  m_program = m_home.Path() + QStringLiteral("program/");
  QDir().mkpath(MusicFolder());
  PrepareTestProgram(m_program, true, QStringLiteral("main-lists-test"), m_app);
  EXPECT_TRUE(LoadTestServices());

  // Nor is the done dialog shown.
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_nNewNum = 0;
  conf->m_nShowAddMusicDone = 0;
  conf->m_nAppearanceStyle = 0;
  conf->m_strVuid.clear();
  RegisterControllerViews([this](CMainDlg& controller) {
    auto views = std::make_unique<CPlayerViews>(controller);
    m_views = views.get();
    return views;
  });
}

MainListsTest::~MainListsTest() {
  StopTestController(m_controller);
  RegisterControllerViews(nullptr);
  CVTConf::GetInstance()->m_strVuid.clear();
  os::SetProgramFolderOverride(QString());
}

void MainListsTest::SetUp() {
  m_controller = StartTestController(m_app);
  ASSERT_NE(m_controller, nullptr);
  ASSERT_NE(m_views, nullptr);
  ASSERT_TRUE(Main().m_hWnd);
  // The start-up work clears the scan flags as it ends: a test begins after it.
  ASSERT_TRUE(PumpUntil([this] { return m_controller->m_scanFlags.m_bStartupDone.load(); }, 30000));
  Main().m_stcStatus.ShowWindow(SW_SHOW);
  RebuildTree();
}

CVelotuneDlg& MainListsTest::Main() { return m_views->Main(); }

QString MainListsTest::MakeFile(const QString& name) {
  const QString path = MusicFolder() + name;
  EXPECT_TRUE(WriteFileBytes(path, QByteArray("not really audio ") + name.toUtf8()));
  return path;
}

IMedia* MainListsTest::AddSong(const QString& name) {
  IMedia* song = m_controller->AddLocalFile(MakeFile(name), 0, 1);
  EXPECT_NE(song, nullptr) << qPrintable(name);
  return song;
}

IVTNode* MainListsTest::AddPlaylist(const QString& name, const std::vector<IMedia*>& songs) {
  IVTNode* node = Library().CreatePlaylist(name);
  EXPECT_NE(node, nullptr);
  if (!node) return nullptr;
  for (IMedia* song : songs) {
    node->OfferMedia(song, 0);
    Library().SetNodeSong(node, song, 1);
  }
  RebuildTree();
  return node;
}

void MainListsTest::RebuildTree() {
  // The entries' records go with the tree: nothing may point at them.
  m_controller->m_pShowItem = m_controller->m_pPlayItem = nullptr;
  m_controller->SetCurNode(nullptr);
  CWndDirectUI& tree = *Main().m_wndTree;
  tree.RemoveAll();
  Main().BuildTree();
  for (int g = 0; g < tree.GetGroupCount(); ++g)
    if (tree.GetGroup(g)->IsCollapsed()) tree.GetGroup(g)->ToggleCollapsed();
}

void MainListsTest::Select(int group, int item, int subItem) {
  Main().m_wndTree->Select(DirectUIPath{group, item, subItem, QString()});
}

IVTNode* MainListsTest::NodeAt(int group, int item) {
  CDirectUIGroup* entry = Main().m_wndTree->GetGroup(group);
  CDirectUIItem* child = entry ? entry->GetItem(item) : nullptr;
  return child ? child->GetNode() : nullptr;
}

void MainListsTest::SelectRows(const std::vector<int>& rows) {
  CEditList& list = *Main().m_pSongList;
  list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

int MainListsTest::StoredRows(IVTNode* node, IMedia* song) {
  CVTStatement count(CVTConf::GetInstance()->GetTreeDb(), QStringLiteral("select count(*) from TreeList where Key = ? and Gid = ?"));
  count.Bind(1, treekeys::ListKey(node)).Bind(2, song->GetRecord()->Gid);
  return count.Step() == SQLITE_ROW ? count.Int(0) : -1;
}

QStringList MainListsTest::ShownTitles() {
  const MediaList* shown = m_controller->m_pShowList;
  return shown ? Titles(*shown) : QStringList();
}

QString MainListsTest::StatusText() { return Main().m_stcStatus.GetWindowText(); }

std::vector<win::test::MenuItem> MainListsTest::NextMenu(UINT command, const std::function<void()>& open) {
  std::vector<win::test::MenuItem> items;
  win::test::MenuHook hook([&](const win::test::MenuRequest& request) {
    items = request.items;
    return command;
  });
  open();
  EXPECT_EQ(hook.Calls(), 1);
  return items;
}

QStringList MenuTexts(const std::vector<win::test::MenuItem>& items) {
  QStringList texts;
  for (const auto& item : items) {
    if (item.separator) {
      texts << QStringLiteral("-");
    } else if (!item.submenu.empty()) {
      texts << item.text + u'>';
      texts += MenuTexts(item.submenu);
      texts << QStringLiteral("<");
    } else {
      texts << item.text;
    }
  }
  return texts;
}

QStringList Titles(const std::vector<IMedia*>& songs) {
  QStringList titles;
  for (IMedia* song : songs) titles << (song && song->GetRecord() ? song->GetRecord()->Song : QStringLiteral("(none)"));
  return titles;
}
