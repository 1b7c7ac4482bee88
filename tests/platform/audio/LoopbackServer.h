#pragma once
// An HTTP server on 127.0.0.1 inside the test, serving one body in the ways a real server
// may: whole, without a length, slowly, stopped at a gate until the test opens it, broken
// off halfway or after far less than it announced, or not at all.

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  // Paths:
  //   /file      the body with its length
  //   /nolength  the body in chunks, no length given
  //   /gated     the body with its length; after the first GateBytes it waits for OpenGate
  //   /trickle   the body with its length, 2048 bytes every 20 ms
  //   /broken    the length of the body, but only its first half, then the connection closes
  //   /short     the length of 50 bodies, but only the body, then the connection closes
  //   /missing   404
  //   /moved     a redirect to this server's /file
  explicit LoopbackServer(std::string body, std::size_t gateBytes = 0);
  ~LoopbackServer();

  std::string Url(const std::string& path) const;
  int Port() const { return m_port; }
  // How many requests for `path` were answered.
  int RequestsFor(const std::string& path) const;
  void OpenGate();
  // How many requests reached /gated.
  int GatedRequests() const;
  // How many /gated answers broke off because the client had gone.
  int GatedAbandoned() const;

 private:
  // False when the server stops (or the gate stays shut too long) first.
  bool WaitForGate();

  const std::string m_body;
  const std::size_t m_gateBytes;
  httplib::Server m_server;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_gateChanged;
  bool m_gateOpen = false;
  bool m_stopping = false;
  int m_gatedRequests = 0;
  int m_gatedAbandoned = 0;
  std::map<std::string, int> m_requests;
  std::thread m_thread;
};

// An MMS-over-HTTP server on 127.0.0.1 that streams one ASF file: the first request gets
// its header chunk, the play request ("xPlayStrm=1") the header and every data packet.
class MmshServer {
 public:
  explicit MmshServer(const std::string& asf);
  ~MmshServer();
  // The address as "mms://127.0.0.1:<port>/live".
  std::string Url() const;
  int PlayRequests() const { return m_playRequests; }

 private:
  std::string m_header;                // the header object and the data object's head
  std::vector<std::string> m_packets;  // the data packets
  httplib::Server m_server;
  int m_port = 0;
  std::atomic<int> m_playRequests{0};
  std::thread m_thread;
};

// A TCP port on 127.0.0.1 that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  // "<scheme>://127.0.0.1:<port>/song.mp3".
  std::string Url(const std::string& scheme = "http") const;

 private:
  int m_socket = -1;
  int m_port = 0;
};

// A port on 127.0.0.1 nothing listens on.
int ClosedPort();
