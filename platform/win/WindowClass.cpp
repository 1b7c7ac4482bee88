#include "platform/win/WindowClass.h"

#include <map>

#include "platform/win/StandardClasses.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/WinStyles.h"

namespace win::detail {
namespace {

struct ClassTable {
  std::map<QString, WindowClass> classes;  // keyed by the lower-case name
};

QString Key(const QString& name) { return name.toLower(); }

ClassTable& Table() {
  static auto* table = new ClassTable;  // lives as long as the program, like its windows
  static bool filled = false;
  if (!filled) {
    filled = true;  // before the calls: they add through this table
    RegisterPlainWindowClasses();
    RegisterDialogClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterProgressClass();
    RegisterHeaderClass();
    RegisterListViewClass();
    RegisterToolTipClass();
  }
  return *table;
}

}  // namespace

bool IsStandardClass(const QString& name) {
  static const QStringList standard = {"AfxWnd", "#32770", "BUTTON", "STATIC", "EDIT",
                                       "LISTBOX", "COMBOBOX", "SCROLLBAR", "msctls_progress32",
                                       "SysHeader32", "SysListView32", "tooltips_class32"};
  return standard.contains(name, Qt::CaseInsensitive);
}

const WindowClass* FindWindowClass(const QString& name) {
  ClassTable& table = Table();
  auto it = table.classes.find(Key(name));
  return it == table.classes.end() ? nullptr : &it->second;
}

void AddWindowClass(WindowClass cls) {
  ClassTable& table = Table();
  const QString key = Key(cls.info.lpszClassName);
  table.classes.insert_or_assign(key, std::move(cls));
}

}  // namespace win::detail

using namespace win::detail;

ATOM RegisterClass(const WNDCLASS* wndClass) {
  if (!wndClass || wndClass->lpszClassName.isEmpty() || FindWindowClass(wndClass->lpszClassName)) {
    return 0;
  }
  WindowClass cls = PlainWindowClass(*wndClass);
  AddWindowClass(std::move(cls));
  static ATOM next = 0xC000;
  return next++;
}

BOOL UnregisterClass(const QString& className, HINSTANCE) {
  // The standard classes stay, and so does a class while windows of it exist.
  const WindowClass* cls = FindWindowClass(className);
  if (!cls || IsStandardClass(className)) return FALSE;
  for (WindowRecord* record : WindowRegistry::Instance().Snapshot()) {
    if (record->wndClass == cls) return FALSE;
  }
  Table().classes.erase(Key(className));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const QString& className, WNDCLASS* wndClass) {
  const WindowClass* cls = FindWindowClass(className);
  if (!cls) return FALSE;
  if (wndClass) *wndClass = cls->info;
  return TRUE;
}

QString AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  const QString name = QStringLiteral("Afx:%1:%2:%3:%4")
                           .arg(classStyle, 0, 16)
                           .arg(reinterpret_cast<quintptr>(cursor), 0, 16)
                           .arg(reinterpret_cast<quintptr>(background), 0, 16)
                           .arg(reinterpret_cast<quintptr>(icon), 0, 16);
  if (!FindWindowClass(name)) {
    WNDCLASS info{};
    info.style = classStyle;
    info.hCursor = cursor;
    info.hbrBackground = background;
    info.hIcon = icon;
    info.hInstance = AfxGetInstanceHandle();
    info.lpszClassName = name;
    RegisterClass(&info);
  }
  return name;
}

HINSTANCE AfxGetInstanceHandle() {
  static char instance;
  return reinterpret_cast<HINSTANCE>(&instance);
}
