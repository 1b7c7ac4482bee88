#pragma once
// How the updater asks the user: an application message box (caption: the program's name).
// The engine calls it on the user-interface thread and on its worker thread; the caller
// waits for the answer. An implementation that cannot ask (the engine is stopping, the
// window is gone) answers as the box's negative button would: Ok, No or Cancel.

#include <QString>

enum class PromptButtons { Ok, YesNo, RetryCancel };
enum class PromptAnswer { Ok, Yes, No, Retry, Cancel };

class IUpdatePrompt {
 public:
  virtual ~IUpdatePrompt() = default;
  virtual PromptAnswer Ask(const QString& text, PromptButtons buttons) = 0;
};

// The answer of a box nobody can answer: its negative button.
constexpr PromptAnswer NegativeAnswer(PromptButtons buttons) {
  return buttons == PromptButtons::YesNo ? PromptAnswer::No
         : buttons == PromptButtons::Ok  ? PromptAnswer::Ok
                                         : PromptAnswer::Cancel;
}
