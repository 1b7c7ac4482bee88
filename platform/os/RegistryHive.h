#pragma once
// One registry hive kept in a JSON file: a tree of keys holding named values (REG_SZ text
// or REG_DWORD numbers). Names are matched without regard to case and kept as first
// written. Every change is a locked read-modify-write of the file (locked against the
// other processes of this user too), and the file is replaced in one step, so values
// survive a restart and two processes never lose each other's writes.
//
// Any thread. Blocking: waits at most kLockTimeoutMs for another process's write.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>

namespace os {

struct RegistryValue {
  QString name;  // as first written; empty for the key's default value
  std::uint32_t type = 0;
  QString text;              // REG_SZ
  std::uint32_t number = 0;  // REG_DWORD
};

struct RegistryNode {
  QString name;                                // as first written
  std::map<QString, RegistryNode> keys;        // by case-folded name
  std::map<QString, RegistryValue> values;     // by case-folded name

  // The key at `path` below this one, or null.
  const RegistryNode* Find(const QStringList& path) const;
  RegistryNode* Find(const QStringList& path);
  // The key at `path`, made with the missing keys on the way. Sets `created` when new.
  RegistryNode& Make(const QStringList& path, bool* created = nullptr);
  const RegistryValue* Value(const QString& name) const;
};

QString RegistryFold(const QString& name);

class RegistryHive {
 public:
  static constexpr int kLockTimeoutMs = 5000;

  explicit RegistryHive(QString file);

  // The tree as stored now; an empty tree when the file is missing or unreadable.
  RegistryNode Read() const;
  // Runs `change` on the stored tree while holding the lock; stores the tree when it
  // returns true. Returns false when the lock or the write failed (nothing changed then).
  bool Modify(const std::function<bool(RegistryNode&)>& change);

 private:
  QString m_file;
};

}  // namespace os
