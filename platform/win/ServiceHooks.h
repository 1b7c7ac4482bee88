#pragma once
// Test hooks for the modal services (popup menus, message boxes, file and folder pickers, drag
// and drop): while a hook of a service exists, the service shows nothing and the hook answers
// in the user's place with what the service would return. Hooks nest; the newest answers.
// User-interface thread only.
//
//   win::test::MessageBoxHook answer([](const win::test::MessageBoxRequest& r) { return IDYES; });
//   EXPECT_EQ(::MessageBox(hwnd, "Quit?", "Update", MB_YESNO), IDYES);

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/win/WinGeometry.h"

class QMimeData;

namespace win::test {

template <class Request, class Answer>
class ServiceHook {
 public:
  using Function = std::function<Answer(const Request&)>;
  explicit ServiceHook(Function answer) : m_answer(std::move(answer)), m_previous(Current()) { Current() = this; }
  ~ServiceHook() { Current() = m_previous; }
  ServiceHook(const ServiceHook&) = delete;
  ServiceHook& operator=(const ServiceHook&) = delete;

  // The hook that answers now, or null (the service then asks the user).
  static const ServiceHook* Active() { return Current(); }
  // How many requests this hook has answered.
  int Calls() const { return m_calls; }
  Answer operator()(const Request& request) const {
    ++m_calls;
    return m_answer(request);
  }

 private:
  static ServiceHook*& Current() {
    static ServiceHook* current = nullptr;
    return current;
  }
  Function m_answer;
  ServiceHook* m_previous;
  mutable int m_calls = 0;
};

// A popup menu as TrackPopupMenu would show it.
struct MenuItem {
  UINT id = 0;  // 0 for separators and submenus
  QString text;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  std::vector<MenuItem> submenu;
};
struct MenuRequest {
  HWND owner;
  POINT at;
  UINT flags;
  std::vector<MenuItem> items;
};
// The command chosen, 0 for none (the menu dismissed). A command the menu does not offer, or
// offers greyed, counts as none.
using MenuHook = ServiceHook<MenuRequest, UINT>;

struct MessageBoxRequest {
  HWND owner;
  QString text;
  QString caption;
  UINT type;
};
// The button pressed (IDOK, IDYES, ...).
using MessageBoxHook = ServiceHook<MessageBoxRequest, int>;

struct FileDialogRequest {
  HWND owner;
  bool open;          // open (or save) dialog
  bool multiple;      // OFN_ALLOWMULTISELECT
  QStringList filters;  // Qt name filters, "Description (*.a *.b)"
  QString fileName;   // the initial name
  QString defaultExtension;
  QString folder;     // the folder it opens in
};
// The files chosen (full paths), nullopt for cancel.
using FileDialogHook = ServiceHook<FileDialogRequest, std::optional<QStringList>>;

struct FolderPickerRequest {
  HWND owner;
  QString title;
  UINT flags;
  QString selection;  // what BFFM_SETSELECTION selected when the picker opened
  QString folder;     // the folder it opens in
};
// The folder chosen, nullopt for cancel.
using FolderPickerHook = ServiceHook<FolderPickerRequest, std::optional<QString>>;

struct DragRequest {
  const QMimeData* data;  // what the drag offers
  DWORD allowedEffects;
};
// The effect of the drop (DROPEFFECT_NONE when nothing took it); the hook may hand the data to
// a window (see DragDrop.h) to play the drop.
using DragHook = ServiceHook<DragRequest, DWORD>;

}  // namespace win::test
