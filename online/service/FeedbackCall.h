#pragma once
// The user's feedback message and its worker thread: the "addmessage" call
// (CVTServiceClient::AddMessage) runs on a tracked service thread, which reports the call's
// result to the window that asked for it.

#include "platform/win/WinTypes.h"

#include <QString>

// The feedback job: its subject and text as the service takes them.
struct structMESSAGE {
  static constexpr int kMaxTitle = 255;  // UTF-16 units
  static constexpr int kMaxMessage = 2047;

  // A job with the subject and the text, each cut to what the record holds.
  static structMESSAGE Make(const QString& subject, const QString& content);

  QString szTitle;
  QString szMessage;
};

// The worker of one feedback job: builds a service client, sends the job with AddMessage and
// posts WM_VT_FEEDBACK_DONE (the call's result, 0) to `replyTo` unless it is null. Returns 0.
int FeedbackThreadProc(const structMESSAGE& job, HWND replyTo);
// Runs FeedbackThreadProc on a service thread without waiting. False when no thread could be
// started (nothing is sent or posted then).
bool StartFeedbackThread(structMESSAGE job, HWND replyTo);
