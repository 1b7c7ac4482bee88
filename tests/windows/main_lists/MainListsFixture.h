#pragma once
// The player started in a private program folder with its real windows: the controller with
// the main window (CVelotuneDlg) built over the default tree, and helpers that add songs,
// select tree entries and song rows, and answer menus and message boxes.

#include "common/WidgetTestApp.h"

#include "common/TestEnv.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "platform/win/ServiceHooks.h"
#include "windows/VelotuneDlg.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

class CPlayerViews;
class IMedia;
class IVTNode;

class MainListsTest : public ::testing::Test {
 protected:
  MainListsTest();
  ~MainListsTest() override;
  void SetUp() override;

  CMainDlg& Controller() { return *m_controller; }
  CVelotuneDlg& Main();
  CVTMediaData& Library() { return m_controller->m_mediaData; }

  // A small file "<name>" (with its extension) in the music folder; its tags are unreadable,
  // so its title is its name without extension.
  QString MakeFile(const QString& name);
  // The library's song of a new file.
  IMedia* AddSong(const QString& name);
  // A user play list of that name before the new-list entry, holding `songs`; the tree is
  // built again.
  IVTNode* AddPlaylist(const QString& name, const std::vector<IMedia*>& songs = {});
  // The tree built anew from the library's nodes, every group expanded, nothing selected.
  void RebuildTree();

  // Selects the tree entry, as a click does.
  void Select(int group, int item, int subItem = -1);
  // The node of the tree entry, or null.
  IVTNode* NodeAt(int group, int item);
  // Selects exactly these rows of the song list.
  void SelectRows(const std::vector<int>& rows);
  // The stored list rows (TreeList) of the node for the song.
  int StoredRows(IVTNode* node, IMedia* song);
  // Titles of the shown list.
  QStringList ShownTitles();
  // The status label's text (the label is shown by the fixture so that it takes text).
  QString StatusText();

  // Items of the next popup menu, answered with `command` (0: dismissed).
  std::vector<win::test::MenuItem> NextMenu(UINT command, const std::function<void()>& open);

  QString MusicFolder() const { return m_home.Path() + QStringLiteral("music/"); }

  // Services no test answers show nothing: they fail the test and are dismissed, so that no
  // test waits for a user.
  win::test::MessageBoxHook m_unexpectedBox{[](const win::test::MessageBoxRequest& request) {
    ADD_FAILURE() << "message box: " << qPrintable(request.text);
    return IDCANCEL;
  }};
  win::test::MenuHook m_unexpectedMenu{[](const win::test::MenuRequest&) {
    ADD_FAILURE() << "menu";
    return 0u;
  }};
  win::test::FileDialogHook m_unexpectedFileDialog{[](const win::test::FileDialogRequest&) {
    ADD_FAILURE() << "file dialog";
    return std::optional<QStringList>();
  }};

  ScopedTestHome m_home;
  QString m_program;
  CVelotuneApp m_app;
  std::unique_ptr<CMainDlg> m_controller;
  CPlayerViews* m_views = nullptr;
};

// The host of every service address in this suite, where nothing answers.
inline constexpr const char* kServiceHost = "127.0.0.1:9";
// Loads the suite's "server.xml" (once): every service address on kServiceHost, the order site
// under "/shop". True when it loaded.
bool LoadTestServices();

// The visible texts of a menu, in order; separators as "-", submenus as "name>" followed by
// their items and "<".
QStringList MenuTexts(const std::vector<win::test::MenuItem>& items);
// The titles of songs.
QStringList Titles(const std::vector<IMedia*>& songs);

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << qPrintable(text) << '"'; }
