#pragma once
// The player as it starts, in a private program folder with the committed skin: the controller
// with the real display windows (CPlayerViews), so that a test drives the main window as the
// user would and reads what it and the controller did.

#include "common/WidgetTestApp.h"

#include "common/TestEnv.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class CPlayerViews;
class CVelotuneDlg;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  void StartPlayer();
  // The exit command, the wait for the end of the main loop, then the destruction.
  void StopPlayer();

  CVelotuneDlg& Main() const;
  CPlayerViews& Views() const { return *m_views; }
  // A 2-second tone "<name>.mp3" (five minutes when `lasting`), filed in the library and shown
  // as the local list.
  IMedia* AddSong(const QString& name, bool lasting = false);
  // The (operation code, control id) of the operation-log lines written since the last call.
  std::vector<std::pair<int, int>> TakeLogEntries();

  ScopedTestHome m_home;
  QString m_program;
  CVelotuneApp m_app;
  std::unique_ptr<CMainDlg> m_controller;
  CPlayerViews* m_views = nullptr;
};

