/*
 * Loads a hive's JSON file into a tree of nodes and writes the changed tree back. Modify is the
 * one path that stores: it takes the process mutex, then the lock file, loads the tree, runs the
 * caller's change and replaces the file. Read takes no lock and relies on that replacement being a
 * single step. The maps are keyed by folded names, while each node and value keeps its own
 * spelling for storage.
 */
#include "platform/os/RegistryHive.h"

#include "platform/os/SafeWrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace os {

// Every lookup, insertion and removal must use this same folding, or "Shell" and "shell" become
// two keys.
QString RegistryFold(const QString& name) { return name.toCaseFolded(); }

const RegistryNode* RegistryNode::Find(const QStringList& path) const {
  const RegistryNode* node = this;
  for (const QString& part : path) {
    const auto it = node->keys.find(RegistryFold(part));
    if (it == node->keys.end()) return nullptr;
    node = &it->second;
  }
  return node;
}

RegistryNode* RegistryNode::Find(const QStringList& path) {
  return const_cast<RegistryNode*>(static_cast<const RegistryNode*>(this)->Find(path));
}

// A missing key makes all those below it missing too, so `created` ends up true exactly when the
// last key is new. An empty path returns this node and creates nothing.
RegistryNode& RegistryNode::Make(const QStringList& path, bool* created) {
  if (created) *created = false;
  RegistryNode* node = this;
  for (const QString& part : path) {
    auto [it, isNew] = node->keys.try_emplace(RegistryFold(part));
    if (isNew) {
      it->second.name = part;
      if (created) *created = true;
    }
    node = &it->second;
  }
  return *node;
}

const RegistryValue* RegistryNode::Value(const QString& name) const {
  const auto it = values.find(RegistryFold(name));
  return it == values.end() ? nullptr : &it->second;
}

namespace {

// Stored form: {"name": ..., "values": [{"name", "type", "data"}...], "keys": [...]}.
QJsonObject ToJson(const RegistryNode& node) {
  QJsonArray values;
  for (const auto& [folded, v] : node.values) {
    QJsonObject value{{QStringLiteral("name"), v.name}, {QStringLiteral("type"), qint64(v.type)}};
    // 4 is REG_DWORD. A qint64 holds its whole unsigned range, up to 4294967295.
    value.insert(QStringLiteral("data"), v.type == 4 ? QJsonValue(qint64(v.number)) : QJsonValue(v.text));
    values.append(value);
  }
  QJsonArray keys;
  for (const auto& [folded, child] : node.keys) keys.append(ToJson(child));
  return {{QStringLiteral("name"), node.name}, {QStringLiteral("values"), values}, {QStringLiteral("keys"), keys}};
}

// Absent or mistyped fields become empty text or 0 instead of failing the load. Map keys are
// computed again from the names; of two names that fold alike, the later one wins.
RegistryNode FromJson(const QJsonObject& json) {
  RegistryNode node;
  node.name = json.value(QStringLiteral("name")).toString();
  for (const QJsonValue& item : json.value(QStringLiteral("values")).toArray()) {
    const QJsonObject v = item.toObject();
    RegistryValue value;
    value.name = v.value(QStringLiteral("name")).toString();
    value.type = std::uint32_t(v.value(QStringLiteral("type")).toInteger());
    if (value.type == 4) value.number = std::uint32_t(v.value(QStringLiteral("data")).toInteger());
    else value.text = v.value(QStringLiteral("data")).toString();
    node.values[RegistryFold(value.name)] = value;
  }
  for (const QJsonValue& item : json.value(QStringLiteral("keys")).toArray()) {
    RegistryNode child = FromJson(item.toObject());
    const QString folded = RegistryFold(child.name);
    node.keys[folded] = std::move(child);
  }
  return node;
}

enum class LoadResult { Ok, Missing, Broken };

// Missing and Broken are kept apart because Modify may start afresh from the first but must move
// the second aside. `tree` is changed only on Ok.
LoadResult Load(const QString& file, RegistryNode& tree) {
  QFile f(file);
  if (!f.exists()) return LoadResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) return LoadResult::Broken;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return LoadResult::Broken;
  tree = FromJson(doc.object());
  return LoadResult::Ok;
}

// An exclusive lock on "<file>.lock" for one read-modify-write, released when it ends.
class FileLock {
 public:
  explicit FileLock(const QString& file) {
    // A separate file, because the hive file is replaced on each write and a lock on it would stay
    // with the replaced one.
    m_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    QElapsedTimer waited;
    waited.start();
    // flock has no timeout of its own, so it is tried without blocking about every 10 ms. An error
    // other than "held elsewhere" or an interruption gives up at once.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > RegistryHive::kLockTimeoutMs) {
        ::close(m_fd);
        m_fd = -1;
        return;
      }
      QThread::msleep(10);
    }
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// Threads of one process share the file lock's owner, so they take turns here first.
std::mutex g_hiveLock;

}  // namespace

RegistryHive::RegistryHive(QString file) : m_file(std::move(file)) {}

RegistryNode RegistryHive::Read() const {
  RegistryNode tree;
  Load(m_file, tree);
  return tree;
}

bool RegistryHive::Modify(const std::function<bool(RegistryNode&)>& change) {
  // Not recursive and shared by all hives: `change` must not call Modify, on this hive or another,
  // or the thread deadlocks.
  std::lock_guard threads(g_hiveLock);
  if (!QDir().mkpath(QFileInfo(m_file).absolutePath())) return false;
  FileLock lock(m_file);
  if (!lock.Held()) return false;
  RegistryNode tree;
  if (Load(m_file, tree) == LoadResult::Broken) {
    // Keep what cannot be read instead of overwriting it.
    const QString aside = m_file + QStringLiteral(".broken");
    // QFile::rename does not overwrite, so an earlier ".broken" file has to go first; only the
    // latest is kept.
    QFile::remove(aside);
    if (!QFile::rename(m_file, aside)) return false;
  }
  // False from `change` means there is nothing to store, which is not a failure; callers report
  // their own reason separately.
  if (!change(tree)) return true;
  return WriteFileAtomically(m_file, QJsonDocument(ToJson(tree)).toJson(QJsonDocument::Indented));
}

}  // namespace os
