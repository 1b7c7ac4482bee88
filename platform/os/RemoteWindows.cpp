/*
 * Lets the windows of this user's processes find and message each other, each window listening on
 * a local socket in a private folder. FindWindow turns a title into a socket path; Exchange then
 * sends one Request per connection, which Accept and Serve take on the window's own thread. A
 * window of the calling thread is called directly through g_local, since waiting on the socket
 * would block the event loop that must answer. A send is answered after the handler has run, a
 * post or bring-to-top once it is taken.
 */
#include "platform/os/RemoteWindows.h"

#include "platform/os/Folders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace os {
namespace {

// One request: magic, kind, message, then wParam and lParam; 32 bytes in host order.
constexpr std::uint32_t kMagic = 0x4D57'5653;  // "SVWM"
// These numbers travel between processes, so programs that talk to each other must agree on them.
enum class Kind : std::uint32_t { Send = 1, Post = 2, BringToTop = 3 };

// Written and read as raw bytes: four 4-byte fields and two 8-byte ones make 32 with no padding.
// Host order is enough because a local socket joins processes of one machine.
struct Request {
  std::uint32_t magic = kMagic;
  Kind kind = Kind::Send;
  std::uint32_t message = 0;
  std::uint32_t reserved = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};
static_assert(sizeof(Request) == 32);

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAcceptTimeoutMs = 1000;  // for the peer to take a posted message
constexpr int kIdleClientMs = 5000;     // a client that sends nothing is dropped

const QString kPrefix = QStringLiteral("wnd-");

// Titles that differ only in case give the same key. Its 16 hex digits keep the socket path short
// whatever the title's length, and contain no '-', which IsStale relies on when it splits the
// name.
QString TitleKey(const QString& title) {
  return QString::fromLatin1(
      QCryptographicHash::hash(title.toCaseFolded().toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Asks the kernel who is at the other end. Both sides use it: the client before it sends, the
// server before it reads.
bool PeerIsThisUser(qintptr descriptor) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

namespace detail {

// The listening side of one window, living on its owner's thread.
class EndpointServer {
 public:
  explicit EndpointServer(RemoteWindowHandler handler) : m_handler(std::move(handler)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { Accept(); });
  }
  ~EndpointServer() { Close(); }

  bool Listen(const QString& title);
  void Close();
  bool IsListening() const { return m_server.isListening(); }
  const QString& Title() const { return m_title; }
  QThread* Thread() const { return m_server.thread(); }
  std::intptr_t Handle(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const {
    return m_handler.onMessage ? m_handler.onMessage(message, wParam, lParam) : 0;
  }
  // Takes a posted message or a bring-to-top request; false when it is refused.
  bool Take(const Request& request);

 private:
  void Accept();
  void Serve(QLocalSocket* socket);
  // Runs the request's handler later on the owner thread.
  void Queue(const Request& request);

  RemoteWindowHandler m_handler;
  QLocalServer m_server;
  QString m_title;
  QString m_path;
};

}  // namespace detail

namespace {

// This process's endpoints by socket path, for calls from their own thread.
std::mutex g_localLock;
// Holds plain pointers: Listen adds an endpoint and Close, which the destructor also calls, takes
// it out, so no entry outlives its endpoint.
std::map<QString, detail::EndpointServer*> g_local;
std::atomic<unsigned> g_serial{0};

// The pointer stays good after the lock is released because the endpoint belongs to this same
// thread. A window of another thread gives null and is reached through its socket, so its handler
// still runs on its own thread.
detail::EndpointServer* LocalOnThisThread(const QString& path) {
  std::lock_guard lock(g_localLock);
  const auto it = g_local.find(path);
  return it != g_local.end() && it->second->Thread() == QThread::currentThread() ? it->second : nullptr;
}

// Sends one request and reads `replySize` bytes of answer within `timeoutMs`.
bool Exchange(const QString& path, const Request& request, qint64 replySize, int timeoutMs, QByteArray* reply) {
  QLocalSocket socket;
  socket.connectToServer(path);
  // Connecting gets the shorter of the two limits: with a `timeoutMs` of 5000 it may take 1000 ms,
  // with 300 it may take 300 ms.
  if (!socket.waitForConnected(std::min(timeoutMs, kConnectTimeoutMs)) || !PeerIsThisUser(socket.socketDescriptor()))
    return false;
  const QDeadlineTimer deadline(timeoutMs);
  socket.write(reinterpret_cast<const char*>(&request), sizeof request);
  while (socket.bytesToWrite() > 0) {
    // At least 1 ms, since the time may run out between the check and the wait, and a negative
    // wait would mean no limit.
    if (deadline.hasExpired() || !socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
  }
  // The answer may arrive in pieces. If the peer closes without a full answer, the wait fails and
  // the call ends before its deadline.
  while (socket.bytesAvailable() < replySize) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
  }
  *reply = socket.read(replySize);
  return true;
}

bool Connectable(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  // Connecting needs no help from the window's event loop, as the kernel queues the connection, so
  // a busy window still counts as present.
  const bool ok = socket.waitForConnected(kConnectTimeoutMs) && PeerIsThisUser(socket.socketDescriptor());
  socket.abort();
  return ok;
}

// A socket left behind by a process that has ended.
bool IsStale(const QString& fileName) {
  const QStringList parts = fileName.split(u'-');
  bool ok = false;
  // A name such as "wnd-0123456789abcdef-4711-3" splits into four parts with the process id, 4711,
  // third. With fewer parts `ok` stays false and the file is not called stale.
  const pid_t pid = parts.size() >= 4 ? pid_t(parts[2].toInt(&ok)) : 0;
  // Signal 0 sends nothing and only tests for the process. ESRCH alone means that it has ended;
  // other errors do not show that.
  return ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool Notify(const RemoteWindow& window, Kind kind, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (window.IsNull()) return false;
  const Request request{kMagic, kind, message, 0, wParam, lParam};
  if (detail::EndpointServer* local = LocalOnThisThread(window.SocketPath())) {
    return local->Take(request);
  }
  QByteArray ack;
  // Only "1" is success: "0" means that onPost declined, and no answer means a timeout or a
  // request that Serve dropped.
  return Exchange(window.SocketPath(), request, 1, kAcceptTimeoutMs, &ack) && ack == "1";
}

}  // namespace

namespace detail {

bool EndpointServer::Listen(const QString& title) {
  // A new title means a new path, so the old socket goes first and a RemoteWindow found under the
  // former title no longer reaches this window.
  Close();
  m_title = title;
  if (title.isEmpty()) return false;
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) return false;
  // The process id and a serial number keep windows with equal titles apart, in one process or in
  // several.
  m_path = folder + kPrefix + TitleKey(title) + u'-' + QString::number(::getpid()) + u'-' + QString::number(++g_serial);
  QLocalServer::removeServer(m_path);
  if (!m_server.listen(m_path)) {
    m_path.clear();
    return false;
  }
  std::lock_guard lock(g_localLock);
  g_local[m_path] = this;
  return true;
}

// A non-empty `m_path` marks an open endpoint, so a second call does nothing. The path is cleared
// last because the steps before it use it.
void EndpointServer::Close() {
  if (m_path.isEmpty()) return;
  {
    std::lock_guard lock(g_localLock);
    g_local.erase(m_path);
  }
  m_server.close();
  QFile::remove(m_path);
  m_path.clear();
}

void EndpointServer::Accept() {
  // One signal may stand for several waiting connections, so all of them are taken.
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Serve(socket); });
    auto* idle = new QTimer(socket);  // stopped once the request is in
    idle->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start(kIdleClientMs);
  }
}

void EndpointServer::Serve(QLocalSocket* socket) {
  // A request may arrive in pieces; what has come so far stays in the socket's buffer until a
  // later readyRead completes the 32 bytes.
  if (socket->bytesAvailable() < qint64(sizeof(Request))) return;
  Request request;
  socket->read(reinterpret_cast<char*>(&request), sizeof request);
  if (auto* idle = socket->findChild<QTimer*>()) idle->stop();  // a handler may take its time
  // `accepts` is asked only for requests that come through the socket; calls from the window's own
  // thread go straight to Handle or Take.
  const bool refused = request.kind != Kind::BringToTop && m_handler.accepts && !m_handler.accepts(request.message);
  if (request.magic != kMagic || refused) {
    socket->abort();  // the sender sees no answer at once
    return;
  }
  // The handler may run an event loop of its own, in which the client can disconnect and the
  // socket be deleted, so it is checked again before the answer is written.
  QPointer<QLocalSocket> client(socket);
  switch (request.kind) {
    case Kind::Send: {
      const std::int64_t result = Handle(request.message, std::uintptr_t(request.wParam), std::intptr_t(request.lParam));
      if (client) {
        client->write(reinterpret_cast<const char*>(&result), sizeof result);
        client->flush();
        client->disconnectFromServer();
      }
      return;
    }
    case Kind::Post:
    case Kind::BringToTop:
      // Take only queues it: the answer is out before the handler runs, which may keep this
      // thread busy for long.
      socket->write(Take(request) ? "1" : "0", 1);
      socket->flush();
      socket->disconnectFromServer();
      return;
  }
  // Reached when `kind` holds a number outside the enum: the connection ends without an answer.
  socket->abort();
}

bool EndpointServer::Take(const Request& request) {
  // onPost runs at once and its result becomes the sender's answer. Without it the message is
  // queued for onMessage and counts as taken.
  if (request.kind == Kind::Post && m_handler.onPost)
    return m_handler.onPost(request.message, std::uintptr_t(request.wParam), std::intptr_t(request.lParam));
  Queue(request);
  return true;
}

void EndpointServer::Queue(const Request& request) {
  // Queued on the server object: dropped with it when the window goes first.
  QMetaObject::invokeMethod(
      &m_server,
      [this, request] {
        if (request.kind == Kind::BringToTop) {
          if (m_handler.onBringToTop) m_handler.onBringToTop();
        } else {
          Handle(request.message, std::uintptr_t(request.wParam), std::intptr_t(request.lParam));
        }
      },
      Qt::QueuedConnection);
}

}  // namespace detail

WindowEndpoint::WindowEndpoint(const QString& title, RemoteWindowHandler handler)
    : m_server(std::make_unique<detail::EndpointServer>(std::move(handler))) {
  // A failure here is not reported to the creator; IsListening tells.
  m_server->Listen(title);
}

// Defined here because deleting the EndpointServer needs its full type, which this file holds.
WindowEndpoint::~WindowEndpoint() = default;

bool WindowEndpoint::IsListening() const { return m_server->IsListening(); }
QString WindowEndpoint::Title() const { return m_server->Title(); }
bool WindowEndpoint::SetTitle(const QString& title) { return m_server->Listen(title); }

RemoteWindow FindWindow(const QString& title) {
  if (title.isEmpty()) return RemoteWindow();
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) return RemoteWindow();
  // Newest first. QDir::System is needed for sockets to be listed, as they are not regular files.
  const QFileInfoList candidates =
      QDir(folder).entryInfoList({kPrefix + TitleKey(title) + QStringLiteral("-*")}, QDir::System | QDir::Files, QDir::Time);
  for (const QFileInfo& candidate : candidates) {
    const QString path = candidate.absoluteFilePath();
    if (LocalOnThisThread(path) || Connectable(path)) return RemoteWindow(path);
    // A file whose process still runs is left alone even if it did not answer; only those of ended
    // processes are removed.
    if (IsStale(candidate.fileName())) QFile::remove(path);
  }
  return RemoteWindow();
}

std::intptr_t SendMessage(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  // A failed call also gives 0, so a caller that must tell it from a handler's 0 needs
  // SendMessageTimeout.
  SendMessageTimeout(window, message, wParam, lParam, kSendMessageTimeoutMs, &result);
  return result;
}

bool SendMessageTimeout(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                        int timeoutMs, std::intptr_t* result) {
  if (result) *result = 0;
  if (window.IsNull()) return false;
  if (detail::EndpointServer* local = LocalOnThisThread(window.SocketPath())) {
    // Runs inside this call, so `timeoutMs` does not limit it.
    const std::intptr_t value = local->Handle(message, wParam, lParam);
    if (result) *result = value;
    return true;
  }
  QByteArray reply;
  const Request request{kMagic, Kind::Send, message, 0, wParam, lParam};
  if (!Exchange(window.SocketPath(), request, sizeof(std::int64_t), timeoutMs, &reply)) return false;
  std::int64_t value = 0;
  // Copied byte by byte, since the reply's buffer need not be aligned for a 64-bit number.
  std::memcpy(&value, reply.constData(), sizeof value);
  if (result) *result = std::intptr_t(value);
  return true;
}

bool PostMessage(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return Notify(window, Kind::Post, message, wParam, lParam);
}

bool BringWindowToTop(const RemoteWindow& window) { return Notify(window, Kind::BringToTop, 0, 0, 0); }

bool IsWindow(const RemoteWindow& window) {
  return !window.IsNull() && (LocalOnThisThread(window.SocketPath()) || Connectable(window.SocketPath()));
}

}  // namespace os
