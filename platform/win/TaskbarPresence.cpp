#include "platform/win/TaskbarPresence.h"

#include "platform/win/NetWmState.h"
#include "platform/win/WinStyles.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowRecord.h"

#include <QWidget>

namespace win {
namespace {

bool BelongsInTaskbar(const detail::WindowRecord& record) {
  if (record.style & WS_CHILD) return false;
  if (record.exStyle & WS_EX_APPWINDOW) return true;
  if (record.exStyle & WS_EX_TOOLWINDOW) return false;
  const detail::WindowRecord* owner = detail::RecordOf(record.owner);
  if (!owner) return true;
  // A program's hub window (shown but without area) has the program's button, which the window
  // system cannot show for it: the window it owns that can be minimised carries it instead.
  // Its other windows are owned windows as anywhere else.
  const bool ownerIsHub = !owner->owner && owner->widget && !owner->widget->isVisible();
  // So does a display window of the program, a borderless popup the hub owns (shown while the
  // window with the minimise box is hidden); the hub's dialogs, with their captions, do not.
  return ownerIsHub && ((record.style & WS_MINIMIZEBOX) || (record.style & WS_CAPTION) != WS_CAPTION);
}

// The title of the hub's window with the minimise box, for a window that carries the program's
// button in its place but has no title of its own (the button would read the program file's
// name); its window text stays empty.
void NameAfterHub(const detail::WindowRecord& record) {
  if (!record.owner || !record.text.isEmpty() || !BelongsInTaskbar(record)) return;
  struct Search {
    HWND hub;
    QString title;
  } search{record.owner, QString()};
  ::EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* found = reinterpret_cast<Search*>(lParam);
        const detail::WindowRecord* window = detail::RecordOf(hwnd);
        if (!window || window->owner != found->hub || !(window->style & WS_MINIMIZEBOX) || window->text.isEmpty()) return TRUE;
        found->title = window->text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.title.isEmpty() && record.widget->windowTitle() != search.title) record.widget->setWindowTitle(search.title);
}

}  // namespace

bool ShowsInTaskbar(HWND hwnd) {
  const detail::WindowRecord* record = detail::RecordOf(hwnd);
  return record && BelongsInTaskbar(*record);
}

}  // namespace win

namespace win::detail {

void ApplyTaskbarPresence(WindowRecord* record) {
  if (!record->widget || (record->style & WS_CHILD)) return;
  NameAfterHub(*record);
  if (!BelongsInTaskbar(*record)) KeepOutOfTaskbar(record->widget);
}

void KeepOutOfTaskbar(QWidget* window) {
  ChangeNetWmState(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}, true);
}

}  // namespace win::detail
