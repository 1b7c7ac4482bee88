#include "updater/UpdatePromptRelay.h"

#include <chrono>

void UpdatePromptRelay::SetWake(Wake wake) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_wake = std::move(wake);
}

PromptAnswer UpdatePromptRelay::Ask(const QString& text, PromptButtons buttons,
                                    const std::function<bool()>& stopRequested) {
  auto question = std::make_shared<Question>();
  question->text = text;
  question->buttons = buttons;
  std::unique_lock<std::mutex> hold(m_lock);
  m_waiting.push_back(question);
  if (!m_wake || !m_wake()) {
    question->abandoned = true;
    return NegativeAnswer(buttons);
  }
  // The user may take as long as they like; a stop request ends the wait within 100 ms.
  while (!question->answered) {
    if (stopRequested && stopRequested()) {
      question->abandoned = true;
      return NegativeAnswer(buttons);
    }
    m_answered.wait_for(hold, std::chrono::milliseconds(100));
  }
  return question->answer;
}

void UpdatePromptRelay::AnswerWaiting(const Show& show) {
  for (;;) {
    std::shared_ptr<Question> question;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      while (!m_waiting.empty() && m_waiting.front()->abandoned) m_waiting.pop_front();
      if (m_waiting.empty()) return;
      question = m_waiting.front();
      m_waiting.pop_front();
    }
    // Shown without the lock: the box runs its own loop, and the worker may give up meanwhile.
    const PromptAnswer answer = show(question->text, question->buttons);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      question->answer = answer;
      question->answered = true;
    }
    m_answered.notify_all();
  }
}
