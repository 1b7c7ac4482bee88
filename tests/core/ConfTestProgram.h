#pragma once
// A private program folder (with "data/") and home for one configuration test.

#include "common/TestEnv.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <memory>

class ConfTestProgram {
 public:
  ConfTestProgram() {
    SelectUIText(936);
    m_program = m_home.Path() + QStringLiteral("program/");
    QDir().mkpath(m_program + QStringLiteral("data"));
    os::SetProgramFolderOverride(m_program);
  }
  ~ConfTestProgram() { os::SetProgramFolderOverride(QString()); }

  // The program folder, ending in '/'.
  const QString& Program() const { return m_program; }
  QString Data() const { return m_program + QStringLiteral("data/"); }
  const ScopedTestHome& Home() const { return m_home; }

  // A configuration as start-up makes it: defaults, then the folders.
  std::unique_ptr<CVTConf> MakeConf() const {
    auto conf = std::make_unique<CVTConf>();
    conf->InitFolders(m_program);
    return conf;
  }

 private:
  ScopedTestHome m_home;
  QString m_program;
};
