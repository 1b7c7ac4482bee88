#pragma once
// What the updater's tests share: a private program folder with "update/" and an "Info.ini"
// that names a publisher key made for the test, the stand-in service serving updates signed
// with it, a prompt that answers from a script, and the stand-in player.

#include "common/TestEnv.h"
#include "StandinServer.h"
#include "UpdatePackage.h"
#include "updater/UpdatePrompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <string>

class UpdateTestSite {
 public:
  UpdateTestSite();
  ~UpdateTestSite();
  UpdateTestSite(const UpdateTestSite&) = delete;
  UpdateTestSite& operator=(const UpdateTestSite&) = delete;

  // The program folder, without a trailing '/', and a path under it.
  QString Folder() const { return m_folder; }
  QString Path(const QString& relative) const { return m_folder + u'/' + relative; }
  standin::StandinServer& Server() { return m_server; }
  const std::string& SecretKey() const { return m_secretKey; }
  QString ListUrl() const;
  // A value of section "info" of the installation's "Info.ini", "<none>" when it has none.
  QString InfoValue(const QString& key) const;
  bool Serve(const standin::UpdatePackage& package);
  // The files directly in "update/".
  QStringList Downloads() const;

 private:
  ScopedTestHome m_home;
  QString m_folder;
  std::string m_secretKey;
  standin::StandinServer m_server;
};

// Answers each question with `answer` (by default: Yes, Retry at most 20 times, then Cancel)
// and keeps every text asked. Any thread.
class ScriptedPrompt : public IUpdatePrompt {
 public:
  std::function<PromptAnswer(const QString& text, PromptButtons buttons)> answer;
  PromptAnswer Ask(const QString& text, PromptButtons buttons) override;
  QStringList Asked() const;

 private:
  mutable std::mutex m_lock;
  QStringList m_asked;
  int m_retries = 0;
};

// The stand-in player, copied into the program folder as "sonviaplayer": StartInFolder runs
// it there and waits until its window "Sonvia" can be found.
bool StartStandinPlayer(const QString& folder);
// The lines of its "player.log" ("started", "closed").
QStringList StandinPlayerLog(const QString& folder);
// Waits until the log holds `lines` lines; false after 20 seconds.
bool WaitForPlayerLog(const QString& folder, int lines);

standin::UpdateEntry Entry(int type, const std::string& name, const std::string& folder, const std::string& bytes);
