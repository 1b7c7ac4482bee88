#pragma once
// Accepts one HTTP request on 127.0.0.1 and keeps its bytes exactly as they came (the
// stand-in's parser drops empty header values), then answers with a fixed reply.

#include <string>
#include <thread>

class RawHttpListener {
 public:
  explicit RawHttpListener(std::string reply);
  ~RawHttpListener();

  int Port() const { return m_port; }
  // The request head and body; waits for the connection to end (bounded by a receive time-out).
  std::string Received();

 private:
  void Serve();

  std::string m_reply;
  std::string m_received;
  int m_listener = -1;
  int m_port = -1;
  std::thread m_thread;
};
