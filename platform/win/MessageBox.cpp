#include "platform/win/MessageBox.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <vector>

#include "platform/win/ModalScope.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/TaskbarPresence.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/Wnd.h"

namespace {

struct Button {
  QMessageBox::StandardButton qt;
  int id;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The button that closing the box presses: cancel, or the only OK; 0 for none.
int CancelAnswer(UINT type) {
  const std::vector<Button> buttons = ButtonsOf(type);
  for (const Button& b : buttons) {
    if (b.id == IDCANCEL || (buttons.size() == 1 && b.id == IDOK)) return b.id;
  }
  return 0;
}

// The top-level window a box of `owner` stays with (a control's window), or null.
QWindow* OwnerWindow(HWND owner) {
  const win::detail::WindowRecord* record = win::detail::RecordOf(owner ? ::GetAncestor(owner, GA_ROOT) : nullptr);
  if (!record || !record->widget) return nullptr;
  record->widget->winId();
  return record->widget->windowHandle();
}

int Show(HWND owner, const QString& text, const QString& caption, UINT type) {
  QMessageBox box(IconOf(type), caption, text);
  const std::vector<Button> buttons = ButtonsOf(type);
  const int cancelId = CancelAnswer(type);
  for (const Button& b : buttons) {
    box.addButton(b.qt);
    if (b.id == cancelId) box.setEscapeButton(box.button(b.qt));
  }
  const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].qt);
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setWindowModality(Qt::ApplicationModal);
  // An owned box stays over its owner and, as every owned window, has no task-bar button of its
  // own; a box without an owner has one.
  if (QWindow* ownerWindow = OwnerWindow(owner)) {
    box.winId();
    box.windowHandle()->setTransientParent(ownerWindow);
    win::detail::KeepOutOfTaskbar(&box);
  }
  win::ModalScope scope(nullptr, [&box] { box.done(0); });
  box.exec();
  const auto clicked = box.standardButton(box.clickedButton());
  for (const Button& b : buttons) {
    if (b.qt == clicked) return b.id;
  }
  // Closed another way (the program is stopping): the cancel button's answer, else failure.
  return cancelId;
}

}  // namespace

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type) {
  if (!win::detail::OnUiThread()) return 0;
  if (win::ModalsRefused()) return CancelAnswer(type);
  // Win32's caption for a box without one, in the language the program's standard texts speak.
  const QString title = caption.isEmpty() ? (QLocale().language() == QLocale::Chinese ? QStringLiteral("错误") : QStringLiteral("Error")) : caption;
  if (const win::test::MessageBoxHook* hook = win::test::MessageBoxHook::Active()) {
    return (*hook)(win::test::MessageBoxRequest{owner, text, title, type});
  }
  return Show(owner, text, title, type);
}

int AfxMessageBox(const QString& text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  return MessageBox(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

int CWnd::MessageBox(const QString& text, const QString& caption, UINT type) const {
  return ::MessageBox(m_hWnd, text, caption.isEmpty() ? AfxGetAppName() : caption, type);
}
