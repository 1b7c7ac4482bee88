#include "LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 8192;
constexpr std::size_t kTricklePiece = 2048;
constexpr auto kTrickleDelay = std::chrono::milliseconds(20);
// A gate the test never opens gives up after this, so that no test can hang the server.
constexpr auto kGateLimit = std::chrono::seconds(30);
constexpr const char* kType = "audio/mpeg";

// Binds a TCP socket to 127.0.0.1 on a free port; returns the socket and sets `port`.
int BindLoopback(int* port) {
  // The port in the address stays 0, so the kernel picks a free one and getsockname() reads it
  // back. A failed socket() is caught by the fd < 0 test before bind() is tried. The caller owns
  // the descriptor.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(std::string body, std::size_t gateBytes)
    : m_body(std::move(body)), m_gateBytes(gateBytes) {
  using httplib::DataSink;
  using httplib::Request;
  using httplib::Response;
  const std::size_t size = m_body.size();
  m_server.Get("/file", [this](const Request&, Response& res) { res.set_content(m_body, kType); });
  m_server.Get("/nolength", [this, size](const Request&, Response& res) {
    // httplib calls the provider again with a growing offset until done(); the chunked form sends
    // no Content-Length, so the client cannot know the size.
    res.set_chunked_content_provider(kType, [this, size](std::size_t offset, DataSink& sink) {
      if (offset >= size) {
        sink.done();
        return true;
      }
      return sink.write(m_body.data() + offset, std::min(kPiece, size - offset));
    });
  });
  m_server.Get("/gated", [this, size](const Request&, Response& res) {
    {
      std::lock_guard lock(m_mutex);
      ++m_gatedRequests;
    }
    res.set_content_provider(size, kType, [this, size](std::size_t offset, std::size_t length, DataSink& sink) {
      // No piece crosses the gate. With 40000 bytes and the gate at 10000, the pieces are 8192 and
      // 1808, then the handler blocks; once the gate opens, end is 40000 and pieces of up to 8192
      // follow.
      if (offset >= m_gateBytes && !WaitForGate()) return false;
      const std::size_t end = offset < m_gateBytes ? m_gateBytes : size;
      if (sink.write(m_body.data() + offset, std::min({length, kPiece, end - offset}))) return true;
      // A failed write means that the client has gone; a gate that did not open returned above and
      // is not counted.
      std::lock_guard lock(m_mutex);
      ++m_gatedAbandoned;
      return false;
    });
  });
  m_server.Get("/trickle", [this, size](const Request&, Response& res) {
    res.set_content_provider(size, kType, [this](std::size_t offset, std::size_t length, DataSink& sink) {
      std::this_thread::sleep_for(kTrickleDelay);
      return sink.write(m_body.data() + offset, std::min(length, kTricklePiece));
    });
  });
  m_server.Get("/broken", [this, size](const Request&, Response& res) {
    res.set_content_provider(size, kType, [this, size](std::size_t offset, std::size_t length, DataSink& sink) {
      if (offset >= size / 2) return false;  // closes the connection
      return sink.write(m_body.data() + offset, std::min({length, kPiece, size / 2 - offset}));
    });
  });
  m_server.Get("/short", [this, size](const Request&, Response& res) {
    res.set_content_provider(size * 50, kType, [this, size](std::size_t offset, std::size_t length, DataSink& sink) {
      if (offset >= size) return false;  // closes the connection
      return sink.write(m_body.data() + offset, std::min({length, kPiece, size - offset}));
    });
  });
  m_server.Get("/missing", [](const Request&, Response& res) { res.status = 404; });
  // Url() gives a full http address, so a client that came through a TLS front is sent to plain
  // HTTP.
  m_server.Get("/moved", [this](const Request&, Response& res) { res.set_redirect(Url("/file")); });
  m_server.set_logger([this](const Request& req, const Response&) {
    std::lock_guard lock(m_mutex);
    ++m_requests[req.path];
  });
  // Bound before the thread starts: m_port is then known to Url(), and a failure throws while
  // there is no thread to join.
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("the loopback server cannot bind");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // One answered request: the server's worker threads are all up from here on.
  httplib::Client("127.0.0.1", m_port).Get("/missing");
}

LoopbackServer::~LoopbackServer() {
  {
    // A handler held at the gate would keep stop() and join() waiting for up to 30 s, so the
    // waiters are woken first.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_gateChanged.notify_all();
  }
  m_server.stop();
  m_thread.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::OpenGate() {
  std::lock_guard lock(m_mutex);
  m_gateOpen = true;
  m_gateChanged.notify_all();
}

int LoopbackServer::RequestsFor(const std::string& path) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_requests.find(path);
  return it == m_requests.end() ? 0 : it->second;
}

int LoopbackServer::GatedRequests() const {
  std::lock_guard lock(m_mutex);
  return m_gatedRequests;
}

int LoopbackServer::GatedAbandoned() const {
  std::lock_guard lock(m_mutex);
  return m_gatedAbandoned;
}

bool LoopbackServer::WaitForGate() {
  std::unique_lock lock(m_mutex);
  m_gateChanged.wait_for(lock, kGateLimit, [this] { return m_gateOpen || m_stopping; });
  // Checked again because the wait also ends by timeout; stopping counts as a gate that did not
  // open, even after OpenGate().
  return m_gateOpen && !m_stopping;
}

namespace {

// The lowest byte comes first in memory: 01 02 and six zero bytes give 0x0201, or 513. at() throws
// if the file ends too early.
std::uint64_t ReadLe64(const std::string& bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// One chunk of the MMS-over-HTTP framing: type, length, then sequence, 2 unused bytes and
// the length again, then the payload.
std::string Chunk(char kind, std::uint32_t sequence, const std::string& payload) {
  // The length counts the payload and the 8 bytes after its own field: a payload of 100 gives 108.
  // It has 16 bits, so the payload may have at most 65527 bytes.
  const std::size_t length = payload.size() + 8;
  std::string chunk{'$', kind, char(length & 0xff), char(length >> 8)};
  for (int i = 0; i < 4; ++i) chunk += char((sequence >> (8 * i)) & 0xff);
  chunk += std::string{0, 0, char(length & 0xff), char(length >> 8)};
  return chunk + payload;
}

}  // namespace

MmshServer::MmshServer(const std::string& asf) {
  // ASF: the header object (its size at byte 16), then the data object: 50 bytes of head
  // (its size at byte 16, the packet count at byte 40) and the packets, all of one size.
  const std::size_t headerSize = ReadLe64(asf, 16);
  const std::size_t dataSize = ReadLe64(asf, headerSize + 16);
  const std::size_t packetCount = ReadLe64(asf, headerSize + 40);
  // A data object of 32050 bytes with 10 packets gives (32050 - 50) / 10 = 3200. The file must
  // hold at least one packet.
  const std::size_t packetSize = (dataSize - 50) / packetCount;
  m_header = asf.substr(0, headerSize + 50);
  for (std::size_t i = 0; i < packetCount; ++i) {
    m_packets.push_back(asf.substr(headerSize + 50 + i * packetSize, packetSize));
  }
  m_server.Get("/live", [this](const httplib::Request& req, httplib::Response& res) {
    bool play = false;
    for (const auto& [name, value] : req.headers) {
      play = play || (name == "Pragma" && value.find("xPlayStrm=1") != std::string::npos);
    }
    // A client may ask for the header alone or, with xPlayStrm=1, for the packets too; both
    // answers begin with the header chunk.
    std::string body = Chunk('H', 0, m_header);
    if (play) {
      ++m_playRequests;
      for (std::size_t i = 0; i < m_packets.size(); ++i) body += Chunk('D', std::uint32_t(i), m_packets[i]);
    }
    res.set_content(body, "application/x-mms-framed");
  });
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("the MMS server cannot bind");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // No handler serves /, so this request warms up the server without raising the play count.
  httplib::Client("127.0.0.1", m_port).Get("/");
}

MmshServer::~MmshServer() {
  m_server.stop();
  m_thread.join();
}

std::string MmshServer::Url() const { return "mms://127.0.0.1:" + std::to_string(m_port) + "/live"; }

SilentServer::SilentServer() {
  m_socket = BindLoopback(&m_port);
  // The kernel completes connections into the backlog; nobody ever accepts or answers them.
  if (::listen(m_socket, 16) != 0) throw std::runtime_error("cannot listen");
}

SilentServer::~SilentServer() { ::close(m_socket); }

// The scheme changes just the text; behind each address is the same silent socket.
std::string SilentServer::Url(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(m_port) + "/song.mp3";
}

int ClosedPort() {
  int port = 0;
  ::close(BindLoopback(&port));  // bound, never listened on, closed: nothing answers there
  return port;
}
