#pragma once
// Windows that other processes of this user find by title and send or post messages to,
// as FindWindow, SendMessage and PostMessage do between processes on Windows. A registered
// window listens on a local socket in the user's private runtime folder (0700, socket
// 0700), and both ends refuse a peer of another user. The window layer gives each
// top-level window of the program an endpoint and turns a RemoteWindow into a window
// handle. wParam and lParam travel as numbers: a pointer means nothing in another process.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace os {

struct RemoteWindowHandler {
  // Handles a sent or posted message; for a sent one the result goes back to the sender.
  std::function<std::intptr_t(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)> onMessage;
  // Brings the window to the top of the others; may be empty.
  std::function<void()> onBringToTop;
  // When set, takes a posted message at once instead of onMessage later (the window layer
  // queues it itself); false refuses it, and the poster's PostMessage fails.
  std::function<bool(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)> onPost;
  // When set, decides which messages from other processes are taken at all. A refused send
  // gets no result (SendMessage gives 0), a refused post fails. Empty: every message.
  std::function<bool(std::uint32_t message)> accepts;
};

namespace detail {
class EndpointServer;
}

// Makes a window of this process findable under its title. Create, retitle and destroy it
// on a thread that runs a Qt event loop (the user-interface thread): that thread runs the
// handler, for a sent message while its sender waits, for a posted one later. Titles match
// without regard to case, as FindWindow's do.
class WindowEndpoint {
 public:
  WindowEndpoint(const QString& title, RemoteWindowHandler handler);
  ~WindowEndpoint();
  WindowEndpoint(const WindowEndpoint&) = delete;
  WindowEndpoint& operator=(const WindowEndpoint&) = delete;

  // False when the socket could not be made (no private runtime folder, a path too long).
  bool IsListening() const;
  QString Title() const;
  // Registers under a new title (an empty title: findable by nobody). Returns IsListening().
  bool SetTitle(const QString& title);

 private:
  std::unique_ptr<detail::EndpointServer> m_server;
};

// A window found by title, in another process or in this one. Copyable; it does not keep the
// window alive: once the window is gone every call on it fails at once.
class RemoteWindow {
 public:
  RemoteWindow() = default;
  bool IsNull() const { return m_socket.isEmpty(); }
  const QString& SocketPath() const { return m_socket; }
  bool operator==(const RemoteWindow& other) const = default;

 private:
  friend RemoteWindow FindWindow(const QString& title);
  explicit RemoteWindow(QString socket) : m_socket(std::move(socket)) {}
  QString m_socket;
};

// How long SendMessage waits for the handler's result.
constexpr int kSendMessageTimeoutMs = 10000;

// The window of this user registered last under `title`, or a null window. A window whose
// thread is busy is still found. Any thread.
RemoteWindow FindWindow(const QString& title);

// Sends a message and waits for the handler's result, at most kSendMessageTimeoutMs; 0 when
// the window is gone, null or does not answer in time. Any thread; a window of the calling
// thread runs the handler at once.
std::intptr_t SendMessage(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// The same with its own bound. Returns false, leaving `result` 0, when no result came.
bool SendMessageTimeout(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                        int timeoutMs, std::intptr_t* result);
// Queues a message for the window's handler without waiting for it. False when the window is
// gone or does not take it within a second. Any thread.
bool PostMessage(const RemoteWindow& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Asks the window to come to the top; false as PostMessage. Any thread.
bool BringWindowToTop(const RemoteWindow& window);
// Whether the window still exists. Any thread.
bool IsWindow(const RemoteWindow& window);

}  // namespace os
