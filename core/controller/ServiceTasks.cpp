/*
 * Maps a task number to a thread start: the two log uploads run as lambdas on a service thread,
 * the update tasks go through StartUpdateTask.
 */
#include "core/controller/ServiceTasks.h"

#include "core/Trace.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceThreads.h"
#include "online/service/UpdateCheck.h"

bool StartServiceTaskThread(int task) {
  switch (task) {
    case kTaskLeftoverOperationLog:
      // Captures nothing, so the thread can outlast this call.
      return CVTServiceThreads::Start([] { CVTServiceClient::SendOperationLogFile(); });
    case kTaskOperationLogUpload:
      return CVTServiceThreads::Start([] { CVTServiceClient::SendOperationLog(); });
    case kTaskManualUpdateCheck:
    case kTaskStartReport:
    case kTaskAutoUpdateCheck:
      return StartUpdateTask(task);
    default:
      TraceA("ServiceTaskThreadProc: no procedure for task %d", task);
      return false;
  }
}
