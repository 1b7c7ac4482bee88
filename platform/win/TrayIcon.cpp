/*
 * Maps Shell_NotifyIcon onto QSystemTrayIcon, with one entry per window and id in a shared map.
 * Adding creates the Qt icon and connects its activation to mouse messages, which are posted to
 * the window under the callback number it chose. Adding and modifying share one step that applies
 * just the members flagged as valid. The Qt icons are children of the application, so it must
 * exist first. The test functions read the same map and click through the same path.
 */
#include "platform/win/TrayIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <map>

#include "platform/win/GdiObjects.h"
#include "platform/win/WinUser.h"

namespace {

struct Entry {
  QPointer<QSystemTrayIcon> icon;  // a child of the application: gone with it
  // 0 means that no message was chosen, and clicks are then dropped.
  UINT callback = 0;
  QString tip;
  bool hasIcon = false;
};

std::map<std::pair<HWND, UINT>, Entry>& Entries() {
  static std::map<std::pair<HWND, UINT>, Entry> entries;
  return entries;
}

void Post(HWND hwnd, UINT id, UINT message) {
  // Looked up for each message, since the first half of a click may have erased the entry.
  // Deletion of the icon is deferred because this can run inside its own activated signal.
  auto it = Entries().find({hwnd, id});
  if (it == Entries().end() || !it->second.callback) return;
  if (!::PostMessage(hwnd, it->second.callback, id, static_cast<LPARAM>(message))) {
    // The window is gone without removing its icon: the icon goes too.
    if (it->second.icon) it->second.icon->deleteLater();
    Entries().erase(it);
  }
}

// A click: the button going down and up.
void Click(HWND hwnd, UINT id, UINT down) {
  Post(hwnd, id, down);
  // Each button's up message is its down message plus one: WM_LBUTTONDOWN 0x0201, WM_LBUTTONUP
  // 0x0202. A double click posts its one message alone.
  if (down != WM_LBUTTONDBLCLK) Post(hwnd, id, down + 1);
}

// Members without their flag keep their former values. The caller makes sure that entry.icon is
// not null.
void Apply(Entry& entry, const NOTIFYICONDATA& data) {
  if (data.uFlags & NIF_MESSAGE) entry.callback = data.uCallbackMessage;
  if (data.uFlags & NIF_TIP) {
    entry.tip = data.szTip.left(kNotifyTipLength);
    entry.icon->setToolTip(entry.tip);
  }
  if (data.uFlags & NIF_ICON) {
    auto icon = win::gdi::Find<win::gdi::IconObject>(data.hIcon);
    entry.hasIcon = icon && !icon->image.isNull();
    entry.icon->setIcon(entry.hasIcon ? QIcon(QPixmap::fromImage(icon->image)) : QIcon());
  }
  if ((data.uFlags & NIF_INFO) && !data.szInfo.isEmpty()) entry.icon->showMessage(data.szInfoTitle, data.szInfo);
  // The icon is first shown once it has a picture, so it may be added without one and get it by
  // NIM_MODIFY.
  if (entry.hasIcon && !entry.icon->isVisible()) entry.icon->show();
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data || !::IsWindow(data->hWnd) || !qApp) return FALSE;
  const std::pair<HWND, UINT> key{data->hWnd, data->uID};
  auto& entries = Entries();
  auto it = entries.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != entries.end()) return FALSE;
      Entry entry;
      entry.icon = new QSystemTrayIcon(qApp);
      // Copied for the handler, because data is the caller's and may be gone by the time of a
      // click.
      const HWND hwnd = data->hWnd;
      const UINT id = data->uID;
      QObject::connect(entry.icon, &QSystemTrayIcon::activated, entry.icon,
                       [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                           case QSystemTrayIcon::Trigger: Click(hwnd, id, WM_LBUTTONDOWN); break;
                           case QSystemTrayIcon::Context: Click(hwnd, id, WM_RBUTTONDOWN); break;
                           case QSystemTrayIcon::MiddleClick: Click(hwnd, id, WM_MBUTTONDOWN); break;
                           case QSystemTrayIcon::DoubleClick: Click(hwnd, id, WM_LBUTTONDBLCLK); break;
                           default: break;
                         }
                       });
      Apply(entry, *data);
      entries.emplace(key, entry);
      return TRUE;
    }
    case NIM_MODIFY:
      // The Qt icon is null once the application has deleted it, even though the entry remains.
      if (it == entries.end() || !it->second.icon) return FALSE;
      Apply(it->second, *data);
      return TRUE;
    case NIM_DELETE:
      if (it == entries.end()) return FALSE;
      if (it->second.icon) it->second.icon->deleteLater();
      entries.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace win::test {

std::vector<TrayIconState> TrayIcons() {
  std::vector<TrayIconState> icons;
  for (const auto& [key, entry] : Entries()) {
    icons.push_back(TrayIconState{key.first, key.second, entry.callback, entry.tip, entry.hasIcon});
  }
  return icons;
}

BOOL ClickTrayIcon(HWND hwnd, UINT id, UINT button) {
  // Checked here because Click itself ignores an unknown icon silently.
  if (!Entries().count({hwnd, id})) return FALSE;
  Click(hwnd, id, button);
  return TRUE;
}

}  // namespace win::test
