#pragma once
// The numbered service tasks the controller and the start-up work start (ServiceTaskThreadProc
// of the online service): each runs on a tracked service thread, which nobody waits for until
// the exit. Any thread.

// The tasks with a procedure in the online service, besides the update tasks 11, 15 and 19
// (UpdateCheck.h).
inline constexpr int kTaskLeftoverOperationLog = 8;  // upload of an earlier run's log file
inline constexpr int kTaskOperationLogUpload = 9;    // the periodic operation-log upload

// Starts the task without waiting. False, with a trace line, for a task the online service has
// no procedure for, or when no thread could be started.
bool StartServiceTaskThread(int task);
