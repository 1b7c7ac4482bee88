#pragma once
// The update check and the start of the updater. The checks run on service task threads
// (CVTServiceClient::CheckUpdateAuto, CheckUpdateManual; the start notice SendStart); their
// questions and notices are message boxes through CVTTaskHost, answered on the user-interface
// thread while the task waits. Any thread.

#include "core/ServiceTaskNumbers.h"

#include <QString>

// Runs task 11, 15 or 19 on a tracked service thread without waiting. False for another task
// or when no thread could be started.
bool StartUpdateTask(int task);

// The updater program: "Update" in the program folder.
QString UpdaterPath();
// The updater's one argument: the launch marker, the version and the address of the update
// list, separated by "|".
QString UpdaterArgument(const QString& version, const QString& address);

// Starts the updater with CVTConf::m_strLastVersion and m_strUpdateAddress, detached, in the
// program folder, without a shell. While the gate CVTConf::m_nUpdateGate (as an unsigned
// number) is 1 to 5 it only counts the gate up. True when the updater was started; false for
// the gate, a missing updater or a start that failed (traced).
bool LaunchUpdater();
