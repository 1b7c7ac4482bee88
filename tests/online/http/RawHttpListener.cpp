/*
 * Serves a single connection by hand over plain sockets. The constructor opens a loopback port and
 * starts a thread, which reads one request, answers and closes. That thread fills m_received
 * without a lock, so the bytes may be read only after the join in Received().
 */
#include "RawHttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

RawHttpListener::RawHttpListener(std::string reply) : m_reply(std::move(reply)) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address {};
  // The port stays zero, so the system picks a free one, and getsockname() writes it back into
  // address.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // Leaves m_port at -1 and starts no thread, which is why both joins test joinable().
    return;
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

RawHttpListener::~RawHttpListener() {
  // Wakes a thread still waiting in accept4(), or the join would hang. The descriptor is closed
  // only after the join, while nobody uses it.
  if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) ::close(m_listener);
}

std::string RawHttpListener::Received() {
  if (m_thread.joinable()) m_thread.join();
  return m_received;
}

void RawHttpListener::Serve() {
  const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  timeval limit {5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char chunk[4096];
  // Stands for "not known yet" and keeps the loop reading until the head is complete.
  size_t expected = std::string::npos;
  while (m_received.size() < expected) {
    const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    m_received.append(chunk, static_cast<size_t>(got));
    const size_t headEnd = m_received.find("\r\n\r\n");
    if (headEnd != std::string::npos && expected == std::string::npos) {
      const size_t length = m_received.find("Content-Length: ");
      // Skips the 16 characters of the field name; a body of 7 bytes gives headEnd + 4 + 7.
      // Without the field the search yields npos and the body counts as empty.
      expected = headEnd + 4 + (length < headEnd ? std::stoul(m_received.substr(length + 16)) : 0);
    }
  }
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_reply.size()) +
                             "\r\nConnection: close\r\n\r\n" + m_reply;
  [[maybe_unused]] const ssize_t sent = ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
  ::close(connection);
}
