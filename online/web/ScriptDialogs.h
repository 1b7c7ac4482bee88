#pragma once
// The script dialogs of the player's pages (alert, confirm, prompt). The browser's script waits
// for the answer, so a dialog runs an event loop of its own until it is answered; it belongs to
// the view that shows its page: it stays above that view's window and the view takes no input
// meanwhile, but nothing else of the player is held by it (its windows, their close buttons,
// the exit and the program's own dialogs go on). A stop or the exit of the player ends an open
// dialog as cancelled (platform/win/ModalScope.h), and from then on, as while the program
// refuses modal windows, a page's dialog is answered as cancelled at once.
//
// A page that asks for one dialog right after the other (each within kScriptDialogBurstGap of the
// previous one's end: a loop of alerts, say) gets kMaxScriptDialogsInBurst of them; the rest are
// answered as cancelled, with a trace line, until it has left the user alone that long.
//
// The dialogs are titled with the origin of the document that asked, so that a frame of another
// origin does not speak under the page's address, and show their text as plain text.
//
// Threading: user-interface thread only.

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QWidget;

inline constexpr int kMaxScriptDialogsInBurst = 3;
inline constexpr std::chrono::milliseconds kScriptDialogBurstGap {3000};

enum class ScriptDialogKind { Alert, Confirm, Prompt };

// The dialogs of one page.
class CScriptDialogs {
 public:
  // Shows a dialog for the page that `view` shows, or is to show once the page has loaded
  // (null: a dialog of no window). True when the user accepted it; a prompt's `answer` holds
  // the default text on entry and the user's text on return.
  bool Run(QWidget* view, ScriptDialogKind kind, const QUrl& securityOrigin, const QString& message,
           QString* answer = nullptr);

 private:
  // Whether the page may have the dialog it asks for now.
  bool Allowed(const QUrl& securityOrigin);

  std::chrono::steady_clock::time_point m_lastEnd;
  int m_inBurst = 0;
  bool m_bRefusing = false;
};

// Ends, as cancelled, the open dialogs of the pages that `window` shows, in views inside it too;
// true when it had any.
bool CancelScriptDialogsIn(const QWidget* window);
// Runs `action` once no script dialog is open, at once when none is: what deletes a window that
// may show a page whose dialog waits in an event loop further down the stack.
void AfterScriptDialogs(std::function<void()> action);
