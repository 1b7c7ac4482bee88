/*
 * Runs the Win32-style file and folder pickers on Qt dialogs, or on a test hook when one is
 * active. CFileDialog::DoModal turns the constructor's settings into a dialog, brings the choice
 * into full paths, checks it against nMaxFile and keeps it in m_paths, which the getters and the
 * position walk read afterwards. SHBrowseForFolder lets the caller's callback preselect a folder
 * through a message-only window, then returns a heap item registered in g_lists. The path lookup
 * and CoTaskMemFree consult that set under g_listsMutex before they touch an item.
 */
#include "platform/win/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/win/FolderBrowser.h"
#include "platform/win/ModalScope.h"
#include "platform/win/ServiceHooks.h"
#include "platform/win/Wnd.h"

namespace {

// Gives the top-level window around the owner's widget, or null when the handle has no CWnd or no
// widget.
QWidget* ParentWidget(HWND owner) {
  CWnd* window = CWnd::FromHandle(owner);
  return window && window->GetWidget() ? window->GetWidget()->window() : nullptr;
}

// Win32's count of the characters of a choice: "folder\0name\0name\0\0", or "path\0\0".
qsizetype Characters(const QStringList& paths) {
  // The list must not be empty. The single path "/m/a.mp3" counts 8 + 2 = 10; for "/music/a.mp3"
  // and "/music/b.mp3" the folder gives 6 + 1, the names 5 + 1 each and the end 1, 20 in all.
  if (paths.size() == 1) return paths.first().size() + 2;
  qsizetype count = QFileInfo(paths.first()).absolutePath().size() + 1;
  for (const QString& path : paths) count += QFileInfo(path).fileName().size() + 1;
  return count + 1;
}

// The quoted names of a name box ("a.mp3" "b.mp3"), or none when the text holds no pair of quotes.
QStringList QuotedNames(const QString& text) {
  QStringList names;
  const QStringList parts = text.split(u'"');
  // Splitting at the quotes puts the names at the odd indexes. The bound i + 1 drops a last name
  // whose closing quote is missing.
  for (qsizetype i = 1; i + 1 < parts.size(); i += 2)
    if (!parts[i].trimmed().isEmpty()) names << parts[i];
  return names;
}

QString InFolder(const QString& folder, const QString& name) {
  return QFileInfo(name).isAbsolute() || folder.isEmpty() ? name : QDir(folder).filePath(name);
}

// One full path per chosen file, however the dialog gave them: full paths; several quoted names
// as they were typed into the name box, in one entry after their folder ("/music/\"a\" \"b\"");
// or, in the Win32 manner, the folder first and then the bare names.
QStringList ChosenPaths(const QStringList& chosen) {
  if (chosen.size() > 1 && QFileInfo(chosen.first()).isDir() &&
      std::none_of(chosen.begin() + 1, chosen.end(), [](const QString& name) { return name.contains(u'/'); })) {
    QStringList paths;
    for (qsizetype i = 1; i < chosen.size(); ++i) paths << InFolder(chosen.first(), chosen[i]);
    return paths;
  }
  QStringList paths;
  for (const QString& entry : chosen) {
    const qsizetype quote = entry.indexOf(u'"');
    // An existing file whose own name holds a quote is kept whole. Otherwise /music/"a" "b" is cut
    // at index 7 into the folder /music/ and the names a and b.
    const QStringList names = quote < 0 || QFileInfo::exists(entry) ? QStringList() : QuotedNames(entry.mid(quote));
    if (names.isEmpty()) {
      paths << entry;
      continue;
    }
    const QString folder = entry.left(quote);
    for (const QString& name : names) paths << InFolder(folder, name);
  }
  return paths;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const QString& defaultExtension, const QString& fileName,
                         DWORD flags, const QString& filter, CWnd* parent, DWORD, BOOL)
    : m_open(openFileDialog), m_defaultExtension(defaultExtension), m_fileName(fileName),
      m_filters(NameFilters(filter)), m_parent(parent) {
  m_ofn.Flags = flags;
}

QStringList CFileDialog::NameFilters(const QString& filter) {
  QStringList filters;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // The closing "||" leaves two empty parts, which end the list. "Music|*.mp3;*.wav||" becomes
    // the one filter "Music (*.mp3 *.wav)", since Qt separates patterns by spaces.
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return filters;
}

INT_PTR CFileDialog::DoModal() {
  // Cleared first, so that after a cancel the getters do not show an earlier choice.
  m_paths.clear();
  const HWND owner = m_parent ? m_parent->m_hWnd : nullptr;
  const bool multiple = m_open && (m_ofn.Flags & OFN_ALLOWMULTISELECT);
  std::optional<QStringList> chosen;
  if (win::ModalsRefused()) return IDCANCEL;
  if (const win::test::FileDialogHook* hook = win::test::FileDialogHook::Active()) {
    chosen = (*hook)(win::test::FileDialogRequest{owner, m_open, multiple, m_filters, m_fileName, m_defaultExtension,
                                                  win::PickerStartFolder(m_ofn.lpstrInitialDir)});
  } else {
    QFileDialog dialog(ParentWidget(owner), m_ofn.lpstrTitle, win::PickerStartFolder(m_ofn.lpstrInitialDir));
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(!m_open ? QFileDialog::AnyFile : multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!m_filters.isEmpty()) dialog.setNameFilters(m_filters);
    if (!m_defaultExtension.isEmpty()) dialog.setDefaultSuffix(m_defaultExtension);
    if (!m_fileName.isEmpty()) dialog.selectFile(m_fileName);
    // Qt asks before overwriting by default, so the question is turned off only when a save dialog
    // lacks the flag.
    if (!m_open && !(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    win::ShowDetailColumnsWhole(dialog);
    // Declared after the dialog, so that the scope is destroyed before the dialog its callback
    // refers to.
    win::ModalScope scope(nullptr, [&dialog] { dialog.reject(); });
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles();
  }
  if (!chosen || chosen->isEmpty()) return IDCANCEL;
  if (multiple) *chosen = ChosenPaths(*chosen);
  if (!multiple && chosen->size() > 1) chosen->erase(chosen->begin() + 1, chosen->end());
  // Counted on the full paths made above. With the default room of 260 a single path may have 258
  // characters; a longer one cancels and leaves m_paths empty.
  if (Characters(*chosen) > static_cast<qsizetype>(m_ofn.nMaxFile)) return IDCANCEL;  // does not fit
  m_paths = *chosen;
  return IDOK;
}

QString CFileDialog::GetFileName() const { return QFileInfo(GetPathName()).fileName(); }
QString CFileDialog::GetFileExt() const { return QFileInfo(GetPathName()).suffix(); }
QString CFileDialog::GetFileTitle() const { return QFileInfo(GetPathName()).completeBaseName(); }
QString CFileDialog::GetFolderPath() const { return QFileInfo(GetPathName()).absolutePath(); }

POSITION CFileDialog::GetStartPosition() const {
  return m_paths.isEmpty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

QString CFileDialog::GetNextPathName(POSITION& position) const {
  const auto index = reinterpret_cast<UINT_PTR>(position);
  if (index == 0 || index > static_cast<UINT_PTR>(m_paths.size())) {
    position = nullptr;
    return QString();
  }
  // A position is the index plus one, so that null can mean the end. With two paths, position 1
  // gives the first and moves to 2, which gives the second and turns null.
  position = index < static_cast<UINT_PTR>(m_paths.size()) ? reinterpret_cast<POSITION>(index + 1) : nullptr;
  return m_paths[static_cast<qsizetype>(index - 1)];
}

namespace {

// The item lists handed out, so that CoTaskMemFree frees only its own.
struct ItemList {
  QString path;
};
std::mutex g_listsMutex;
std::unordered_set<ItemList*> g_lists;

// The window the picker's callback talks to: it takes the selection the callback sets.
class PickerWnd : public CWnd {
 public:
  QString selection;

 protected:
  afx_msg LRESULT OnSetSelection(WPARAM byPath, LPARAM lParam) {
    // Copies the text, so the sender's string need only last for the message.
    if (byPath && lParam) selection = *reinterpret_cast<const QString*>(lParam);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PickerWnd, CWnd)
  ON_MESSAGE(BFFM_SETSELECTION, &PickerWnd::OnSetSelection)
END_MESSAGE_MAP()

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
  if (!info || win::ModalsRefused()) return nullptr;
  PickerWnd picker;
  if (!picker.CreateEx(0, QString(), QString(), 0, 0, 0, 0, 0, HWND_MESSAGE, 0)) return nullptr;
  // The callback may send BFFM_SETSELECTION to this handle, so it has to run before the picker
  // below reads the selection.
  if (info->lpfn) info->lpfn(picker.m_hWnd, BFFM_INITIALIZED, 0, info->lParam);
  std::optional<QString> chosen;
  if (const win::test::FolderPickerHook* hook = win::test::FolderPickerHook::Active()) {
    chosen = (*hook)(win::test::FolderPickerRequest{info->hwndOwner, info->lpszTitle, info->ulFlags, picker.selection,
                                                    win::PickerStartFolder(picker.selection)});
  } else {
    chosen = win::RunFolderBrowser(ParentWidget(info->hwndOwner), info->lpszTitle, picker.selection);
  }
  picker.DestroyWindow();
  if (!chosen || chosen->isEmpty()) return nullptr;
  if ((info->ulFlags & BIF_RETURNONLYFSDIRS) && !QFileInfo(*chosen).isDir()) return nullptr;
  if (info->pszDisplayName) *info->pszDisplayName = QFileInfo(*chosen).fileName();
  auto* list = new ItemList{QFileInfo(*chosen).absoluteFilePath()};
  std::lock_guard lock(g_listsMutex);
  // Only registered items are recognised by SHGetPathFromIDList and CoTaskMemFree.
  g_lists.insert(list);
  return reinterpret_cast<LPITEMIDLIST>(list);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, QString* path) {
  auto* item = reinterpret_cast<ItemList*>(list);
  // The lock covers the copy too, so that another thread cannot delete the item between the check
  // and the read. A null list is not in the set and gives FALSE.
  std::lock_guard lock(g_listsMutex);
  if (!path || !g_lists.count(item)) return FALSE;
  *path = item->path;
  return TRUE;
}

void CoTaskMemFree(void* memory) {
  auto* item = static_cast<ItemList*>(memory);
  {
    std::lock_guard lock(g_listsMutex);
    // Erasing decides who deletes: of two calls racing with the same pointer, the later finds
    // nothing and returns.
    if (!g_lists.erase(item)) return;
  }
  delete item;
}

HRESULT SHGetMalloc(IMalloc** allocator) {
  // One shared allocator without state; its Release destroys nothing.
  static IMalloc shell;
  if (!allocator) return -1;
  *allocator = &shell;
  return S_OK;
}
