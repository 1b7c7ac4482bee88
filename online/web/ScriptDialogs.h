#pragma once
// The dialogs of the player's pages: their script dialogs (alert, confirm, prompt) and the file
// choosers they open (PagePickers.h). The browser's script waits for the answer, so a dialog
// runs an event loop of its own until it is answered; it belongs to the view that shows its
// page: it stays above that view's window and the view takes no input meanwhile, but nothing
// else of the player is held by it (its windows, their close buttons, the exit and the
// program's own dialogs go on). A stop or the exit of the player ends an open dialog as
// cancelled (platform/win/ModalScope.h), and from then on, as while the program refuses modal
// windows, a page's dialog is answered as cancelled at once.
//
// The script dialogs of a view's page and of every window its pages opened are counted together,
// by the origin of the document that asks. A service page that asks for one right after the
// other (each within kScriptDialogBurstGap of the previous one's end: a loop of alerts, say) gets
// kMaxScriptDialogsInBurst of them; the rest are answered as cancelled, with a trace line, until
// it has left the user alone that long. The documents of other origins (an advertisement's frame,
// the windows it opened) have kMaxThirdPartyScriptDialogs among them for the view's life, as a
// browser's sandboxed frames have none. What one origin asks never refuses another's dialogs. A
// page that asks again as soon as it is refused (within kRefusedDialogLoopGap: a loop) has its
// answer only after kRefusedDialogPause, in which the player waits idle, so that a loop of
// refused dialogs keeps no thread busy; its script, which the browser holds while it waits for an
// answer, could not have done anything else anyway.
//
// The dialogs are titled with the origin of the document that asked, so that a frame of another
// origin does not speak under the page's address, and show their text as plain text.
//
// Threading: user-interface thread only.

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>

class QDialog;
class QWidget;

inline constexpr int kMaxScriptDialogsInBurst = 3;
inline constexpr std::chrono::milliseconds kScriptDialogBurstGap {3000};
// Enough for an advertisement's one question; too few to be a loop.
inline constexpr int kMaxThirdPartyScriptDialogs = 3;
// Far less than a page that asks on a timer waits between its questions; far more than a loop does.
inline constexpr std::chrono::milliseconds kRefusedDialogLoopGap {20};
inline constexpr std::chrono::milliseconds kRefusedDialogPause {1000};

enum class ScriptDialogKind { Alert, Confirm, Prompt };

// The script dialogs of the pages of one view: the view's page and its windows' pages share it.
class CScriptDialogs {
 public:
  // Shows a dialog for the page that `view` shows, or is to show once the page has loaded
  // (null: a dialog of no window). True when the user accepted it; a prompt's `answer` holds
  // the default text on entry and the user's text on return.
  bool Run(QWidget* view, ScriptDialogKind kind, const QUrl& securityOrigin, const QString& message,
           QString* answer = nullptr);

 private:
  struct Burst {
    std::chrono::steady_clock::time_point lastEnd;
    int count = 0;
  };

  // Whether the origin may have the dialog it asks for now; counts it.
  bool Allowed(const QString& origin, const QUrl& securityOrigin);
  // Answers a refused dialog: at once, or after the pause when it follows a refusal at once.
  void Refuse(QWidget* view);

  std::map<QString, Burst> m_serviceBursts;  // by service origin
  int m_thirdPartyDialogs = 0;
  QString m_strRefusing;  // the origin whose refusals go on, traced once
  std::chrono::steady_clock::time_point m_lastRefusal;
};

// Whether a page's dialog shows now: not while the program refuses modal windows, nor once it exits.
bool PageDialogsShow();
// Shows `dialog` for the page that `view` shows (null: a dialog of no window) and waits in an
// event loop of its own until it is answered, or cancelled as above.
void RunPageDialog(QDialog& dialog, QWidget* view);
// Waits, as a page's dialog does but showing nothing, until `holds` holds (true), at most `bound`,
// or until cancelled.
bool WaitForPage(QWidget* view, const std::function<bool()>& holds, std::chrono::milliseconds bound);

// Ends, as cancelled, the open dialogs of the pages that `window` shows, in views inside it too;
// true when it had any.
bool CancelScriptDialogsIn(const QWidget* window);
// Whether a page that `window` shows, in views inside it too, has a dialog open.
bool ScriptDialogsOpenIn(const QWidget* window);
// Runs `action` once no page's dialog is open, at once when none is: what deletes a window that
// may show a page whose dialog waits in an event loop further down the stack.
void AfterScriptDialogs(std::function<void()> action);
