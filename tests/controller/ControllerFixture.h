#pragma once
// A controller started in a private program folder, as the player starts it, with views that
// record what the controller asks of them (and keep the list state of a selection, as the
// headless views do) and a message window that stands for the main window and records the relay.

#include "common/WidgetTestApp.h"

#include "common/TestEnv.h"
#include "RecordingViews.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "platform/win/MessageRecorder.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest();
  ~ControllerTest() override;

  // Constructs the controller and runs its start-up; `files` are command-line arguments.
  void StartController(const QStringList& files = {});
  // The exit command, the wait for the end of the main loop, then the destruction.
  void StopController();

  // A 2-second tone file "<name>.mp3" in the music folder (made before the controller starts:
  // a file made while it runs is also reported by the shell notifications).
  QString MakeSong(const QString& name);
  // The song of a file, filed in the library.
  IMedia* AddSong(const QString& path);

  // Runs events until `count` starts (WM_VT_PLAYSTATUS 2) have been relayed in total.
  bool WaitForStarts(size_t count, int timeoutMs = 60000);
  size_t StatusCount(WPARAM status) const;
  // The current song's title, or empty.
  QString CurrentTitle() const;

  QString ProgramFolder() const { return m_program; }
  QString DataFolder() const { return m_program + QStringLiteral("data/"); }
  QString MusicFolder() const { return m_home.Path() + QStringLiteral("music/"); }

  ScopedTestHome m_home;
  QString m_program;
  CVelotuneApp m_app;
  std::unique_ptr<win::test::MessageRecorder> m_relay;
  RecordingViews* m_views = nullptr;
  // What the views' message boxes meet (RecordingViews::onMessageBox), from the start on.
  std::function<void(CMainDlg&, const QString&)> m_onMessageBox;
  std::unique_ptr<CMainDlg> m_controller;
};


inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << qPrintable(text) << '"'; }
