#pragma once
// The player's controller with its real windows started in this process, in a private program
// folder, the way the program starts it. User-interface thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CMainDlg;
class CPlayerViews;
class CVelotuneApp;

class PlayerRun {
 public:
  // `program` is a program folder made by MakeProgramFolder; `files` go on the command line.
  PlayerRun(const QString& program, const QStringList& files);
  // Exits the player in order.
  ~PlayerRun();
  PlayerRun(const PlayerRun&) = delete;
  PlayerRun& operator=(const PlayerRun&) = delete;

  bool Started() const { return m_views != nullptr; }
  CMainDlg& Controller() const { return *m_controller; }
  CPlayerViews& Views() const { return *m_views; }

 private:
  std::unique_ptr<CVelotuneApp> m_app;
  std::unique_ptr<CMainDlg> m_controller;
  CPlayerViews* m_views = nullptr;
};

// Handles events for `ms` milliseconds.
void PumpFor(int ms);
// Handles events until `done` holds or `ms` milliseconds have passed; whether it held.
bool PumpUntil(const std::function<bool()>& done, int ms);
