#pragma once
// Questions that the worker thread asks and the user-interface thread answers: the worker
// queues one and waits; the window it woke (WM_UPDATE_ASK) shows the waiting questions and
// hands back the answers. A worker whose stop is requested stops waiting and takes the
// question's negative answer; a question nobody waits for any longer is never shown.
//
// Threads: Ask on any thread but the user-interface thread; AnswerWaiting on that one.

#include "updater/UpdatePrompt.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class UpdatePromptRelay {
 public:
  using Wake = std::function<bool()>;          // posts WM_UPDATE_ASK; false when it could not
  using Show = std::function<PromptAnswer(const QString& text, PromptButtons buttons)>;

  void SetWake(Wake wake);
  PromptAnswer Ask(const QString& text, PromptButtons buttons, const std::function<bool()>& stopRequested);
  void AnswerWaiting(const Show& show);

 private:
  struct Question {
    QString text;
    PromptButtons buttons;
    bool answered = false;
    bool abandoned = false;
    PromptAnswer answer = PromptAnswer::Cancel;
  };

  std::mutex m_lock;
  std::condition_variable m_answered;
  std::deque<std::shared_ptr<Question>> m_waiting;
  Wake m_wake;
};
