/*
 * Keeps a Win32-style registry on disk and mirrors its file-type part to the desktop. A call that
 * works on a key turns its handle into an OpenKey through Resolve, then reads the hive or changes
 * it inside RegistryHive::Modify. No tree is kept between calls, so a key found by one call may be
 * gone by the next and is looked up again. The handle table is the state that threads share here,
 * guarded by g_handleLock. Writes under HKEY_CLASSES_ROOT go on to ProjectToDesktop once the hive
 * is stored.
 */
#include "platform/os/Registry.h"

#include "platform/os/FileAssociation.h"
#include "platform/os/Folders.h"
#include "platform/os/RegistryHive.h"

#include <map>
#include <mutex>

namespace os {
namespace {

// The order must match the names in HiveStore, which are indexed by the enum's value.
enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

// A place in a hive, not a node: it holds no pointer into a tree, so it can outlive its key, which
// the value functions then report as ERROR_KEY_DELETED.
struct OpenKey {
  Hive hive = Hive::CurrentUser;
  QStringList path;
  REGSAM access = 0;
};

std::mutex g_handleLock;
std::map<std::uintptr_t, OpenKey> g_handles;
std::uintptr_t g_nextHandle = 0x1000;  // never reused: a closed handle stays invalid

RegistryHive HiveStore(Hive hive) {
  static const char* const names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
  return RegistryHive(UserDataFolder() + QStringLiteral("registry/") + QLatin1String(names[int(hive)]) +
                      QStringLiteral(".json"));
}

// Root handles are fixed values with all rights and have no table entry. Other keys are copied out
// under the lock, so the caller does its file access without holding it, even if another thread
// closes the handle meanwhile.
bool Resolve(HKEY key, OpenKey* out) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    out->hive = key == HKEY_CLASSES_ROOT ? Hive::ClassesRoot : key == HKEY_CURRENT_USER ? Hive::CurrentUser : Hive::LocalMachine;
    out->path.clear();
    out->access = KEY_ALL_ACCESS;
    return true;
  }
  std::lock_guard lock(g_handleLock);
  const auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == g_handles.end()) return false;
  *out = it->second;
  return true;
}

HKEY NewHandle(const OpenKey& key) {
  std::lock_guard lock(g_handleLock);
  const std::uintptr_t id = g_nextHandle++;
  g_handles[id] = key;
  return reinterpret_cast<HKEY>(id);
}

// Empty parts are dropped, so a leading, trailing or doubled '\' does no harm, and an empty string
// gives an empty path: the parent key itself.
QStringList SplitPath(const QString& subKey) { return subKey.split(u'\\', Qt::SkipEmptyParts); }

// An extension's key under HKEY_CLASSES_ROOT that stands for the desktop's association.
QString AssociatedMimeType(const OpenKey& key) {
  // Only a direct child of the root counts: ".mp3" does, ".mp3\shell" has two parts and does not.
  if (key.hive != Hive::ClassesRoot || key.path.size() != 1 || !key.path[0].startsWith(u'.')) return QString();
  return MimeTypeOfExtension(key.path[0]);
}

// An extension with a known MIME type exists without being stored. A hive's root exists even when
// nothing is stored, as Find with an empty path returns the tree itself.
bool Exists(const RegistryNode& tree, const OpenKey& key) {
  return tree.Find(key.path) != nullptr || !AssociatedMimeType(key).isEmpty();
}

// Accepts a null node, so callers can pass the result of a Find that may fail.
const QString* DefaultText(const RegistryNode* node) {
  const RegistryValue* v = node ? node->Value(QString()) : nullptr;
  return v && v->type == REG_SZ ? &v->text : nullptr;
}

// Writes the desktop entry of file type `typeId` from what HKEY_CLASSES_ROOT holds for it.
void UpdateDesktopEntry(const RegistryNode& classes, const QString& typeId) {
  const RegistryNode* type = classes.Find({typeId});
  const QString* command = type ? DefaultText(type->Find({QStringLiteral("shell"), QStringLiteral("open"), QStringLiteral("command")})) : nullptr;
  // A type is filled in by several writes; until one of them stores the open command there is no
  // entry to write.
  if (!command) return;
  FileTypeEntry entry;
  entry.id = type->name;
  entry.command = *command;
  if (const QString* name = DefaultText(type)) entry.name = *name;
  if (const QString* icon = DefaultText(type->Find({QStringLiteral("DefaultIcon")}))) entry.icon = *icon;
  // The entry is rebuilt whole, so the MIME types come from every stored extension whose default
  // value names this type, whichever key was just written.
  for (const auto& [folded, key] : classes.keys) {
    const QString* named = key.name.startsWith(u'.') ? DefaultText(&key) : nullptr;
    const QString mime = named && named->compare(typeId, Qt::CaseInsensitive) == 0 ? MimeTypeOfExtension(key.name) : QString();
    if (!mime.isEmpty()) entry.mimeTypes.append(mime);
  }
  WriteDesktopEntry(entry);
}

// The desktop's side of a value written under HKEY_CLASSES_ROOT.
void ProjectToDesktop(const RegistryNode& classes, const OpenKey& key, const QString& valueName, const RegValue& value) {
  if (key.path.isEmpty()) return;
  const QString mime = AssociatedMimeType(key);
  if (!mime.isEmpty()) {
    if (!valueName.isEmpty() || value.type != REG_SZ) return;
    SetDefaultApplication(mime, value.text);
    UpdateDesktopEntry(classes, value.text);
  } else if (!key.path[0].startsWith(u'.')) {
    // The first part names the type at any depth: a write to "sonvia.Mp3\shell\open\command"
    // refreshes the entry of "sonvia.Mp3".
    UpdateDesktopEntry(classes, key.path[0]);
  }
}

}  // namespace

long RegOpenKeyEx(HKEY parent, const QString& subKey, std::uint32_t, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey key;
  if (!Resolve(parent, &key)) return ERROR_INVALID_HANDLE;
  key.path += SplitPath(subKey);
  key.access = access;
  if (!Exists(HiveStore(key.hive).Read(), key)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(key);
  return ERROR_SUCCESS;
}

long RegCreateKeyEx(HKEY parent, const QString& subKey, REGSAM access, HKEY* result, std::uint32_t* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey key;
  if (!Resolve(parent, &key)) return ERROR_INVALID_HANDLE;
  // KEY_WRITE (0x20006) contains bit 0x0004 and passes; KEY_READ (0x20019) does not and is denied.
  if (!(key.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  key.path += SplitPath(subKey);
  key.access = access;
  bool created = false;
  // Test and creation run under one hive lock, so two callers cannot both be told they created the
  // key. Returning false for an existing key skips the write but still gives `stored` true, with
  // `created` left false.
  const bool stored = HiveStore(key.hive).Modify([&](RegistryNode& tree) {
    if (Exists(tree, key)) return false;
    tree.Make(key.path, &created);
    return true;
  });
  if (!stored) return ERROR_CANTWRITE;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(key);
  return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  std::lock_guard lock(g_handleLock);
  return g_handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long RegQueryValueEx(HKEY handle, const QString& valueName, RegValue* value) {
  OpenKey key;
  if (!Resolve(handle, &key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const RegistryNode tree = HiveStore(key.hive).Read();
  if (!Exists(tree, key)) return ERROR_KEY_DELETED;
  const QString mime = AssociatedMimeType(key);
  // An extension's default value is asked of the desktop, not read from the copy in the hive, so a
  // default application set by other means is seen too.
  if (!mime.isEmpty() && valueName.isEmpty()) {
    const QString application = DefaultApplication(mime);
    if (application.isEmpty()) return ERROR_FILE_NOT_FOUND;
    if (value) *value = RegValue::Text(application);
    return ERROR_SUCCESS;
  }
  const RegistryNode* node = tree.Find(key.path);
  const RegistryValue* stored = node ? node->Value(valueName) : nullptr;
  if (!stored) return ERROR_FILE_NOT_FOUND;
  if (value) *value = RegValue{stored->type, stored->text, stored->number};
  return ERROR_SUCCESS;
}

long RegSetValueEx(HKEY handle, const QString& valueName, const RegValue& value) {
  OpenKey key;
  if (!Resolve(handle, &key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (value.type != REG_SZ && value.type != REG_DWORD) return ERROR_UNSUPPORTED_TYPE;
  long result = ERROR_SUCCESS;
  RegistryNode classes;
  const bool stored = HiveStore(key.hive).Modify([&](RegistryNode& tree) {
    if (!Exists(tree, key)) {
      result = ERROR_KEY_DELETED;
      return false;
    }
    RegistryNode& node = tree.Make(key.path);
    // The entry is made when missing. The name is set only then, so later writes in another case
    // keep the first spelling.
    RegistryValue& v = node.values[RegistryFold(valueName)];
    if (v.name.isEmpty()) v.name = valueName;
    v.type = value.type;
    v.text = value.type == REG_SZ ? value.text : QString();
    v.number = value.type == REG_DWORD ? value.number : 0;
    // Copied out with the new value in it, so that the desktop files are written after Modify has
    // released the hive's locks.
    if (key.hive == Hive::ClassesRoot) classes = tree;
    return true;
  });
  if (!stored) return ERROR_CANTWRITE;
  if (result == ERROR_SUCCESS && key.hive == Hive::ClassesRoot) ProjectToDesktop(classes, key, valueName, value);
  return result;
}

long RegDeleteValue(HKEY handle, const QString& valueName) {
  OpenKey key;
  if (!Resolve(handle, &key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  long result = ERROR_SUCCESS;
  const bool stored = HiveStore(key.hive).Modify([&](RegistryNode& tree) {
    RegistryNode* node = tree.Find(key.path);
    if (!node || node->values.erase(RegistryFold(valueName)) == 0) {
      // A missing node does not prove that the key is gone: an extension may exist by its MIME
      // type alone, and then only the value is missing.
      result = node || Exists(tree, key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
      return false;
    }
    return true;
  });
  return stored ? result : ERROR_CANTWRITE;
}

long RegDeleteKey(HKEY parent, const QString& subKey) {
  OpenKey key;
  if (!Resolve(parent, &key)) return ERROR_INVALID_HANDLE;
  const QStringList path = SplitPath(subKey);
  if (path.isEmpty()) return ERROR_ACCESS_DENIED;  // a hive's root or the parent itself
  key.path += path;
  long result = ERROR_SUCCESS;
  const bool stored = HiveStore(key.hive).Modify([&](RegistryNode& tree) {
    RegistryNode* above = tree.Find(key.path.mid(0, key.path.size() - 1));
    const auto it = above ? above->keys.find(RegistryFold(key.path.back())) : tree.keys.end();
    if (!above || it == above->keys.end()) {
      result = ERROR_FILE_NOT_FOUND;
      return false;
    }
    // Must come before the erase, which would take the whole subtree with it.
    if (!it->second.keys.empty()) {
      result = ERROR_ACCESS_DENIED;
      return false;
    }
    above->keys.erase(it);
    return true;
  });
  return stored ? result : ERROR_CANTWRITE;
}

}  // namespace os
