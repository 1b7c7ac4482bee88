#pragma once
// The stand-in of the online service: an HTTP server on 127.0.0.1 that answers the player's
// service calls from fixture replies, can be switched to fail per method or path, and records
// every request (the logs sent to the log address can be read back as such). Tests start it
// in-process on a free port; the program `sonvia-standin` runs it for the demo.
//
// Threads: every operation is safe from any thread while the server runs; handlers run on the
// server's own threads. Stop() (or the destructor) ends every delay and joins those threads.

#include "RecordedRequest.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace standin {

// The path of the method endpoint; its requests are told apart by the field "m".
inline constexpr const char* kMethodPath = "/metadata/enter.do";
// The path of the log address (the "logserverurl" template points here).
inline constexpr const char* kLogPath = "/log/log.do";
// The free-space query of the song uploads, and the address the service's pages upload to.
inline constexpr const char* kCapacityPath = "/up/getTempCapacity.do";
inline constexpr const char* kUploadPath = "/up/upload.do";

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/xml";
  Fields headers;  // further response headers (a redirect's Location, for example)

  static Reply Xml(std::string body) { return Make(200, std::move(body), "text/xml"); }
  static Reply Text(std::string body, int status = 200) { return Make(status, std::move(body), "text/plain"); }
  static Reply Make(int status, std::string body, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
  }
  static Reply Redirect(std::string location) {
    Reply reply = Text("moved", 302);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
  }
};

// One log as the log address received it.
struct ReceivedLog {
  std::string kind;    // the field "m"
  std::string record;  // the field "r", percent-decoded: the bytes the player encoded
};

// Faults switched on for one method of the method endpoint, or for one path.
struct Fault {
  int delayMs = 0;                // answer only after this wait (cut short when the server stops)
  int httpStatus = 0;             // answer with this status and a short text instead of the reply
  bool empty = false;             // status 200 with an empty body
  bool malformed = false;         // a body that is not well-formed XML
  bool noRoot = false;            // an XML declaration and no root element
  long long oversizedBytes = 0;   // a well-formed XML reply of this many bytes
  bool chunked = false;           // no Content-Length: the body goes out in chunks
  long long announcedLength = 0;  // a Content-Length above the body's size; the connection then closes

  static Fault Delay(int ms) { Fault f; f.delayMs = ms; return f; }
  static Fault Status(int status) { Fault f; f.httpStatus = status; return f; }
  static Fault Empty() { Fault f; f.empty = true; return f; }
  static Fault Malformed() { Fault f; f.malformed = true; return f; }
  static Fault NoRoot() { Fault f; f.noRoot = true; return f; }
  static Fault Oversized(long long bytes) { Fault f; f.oversizedBytes = bytes; return f; }
  static Fault Chunked() { Fault f; f.chunked = true; return f; }
  static Fault Announced(long long length) { Fault f; f.announcedLength = length; return f; }
};

class StandinServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  // Serves the built-in fixtures; `fixtureFolder`, when given, is read instead.
  explicit StandinServer(const std::string& fixtureFolder = std::string());
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Listens on 127.0.0.1 at `port` (0: a free port chosen by the system). Returns the port,
  // or -1 when it cannot listen. The server answers from the moment this returns.
  int Start(int port = 0);
  void Stop();
  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>", and the method endpoint's address under it.
  std::string BaseUrl() const;
  std::string MethodUrl() const;

  // Replaces the reply of one method of the method endpoint ("{base}" becomes BaseUrl()).
  void SetMethodReply(const std::string& method, const Reply& reply);
  // Serves GET and POST on `path` through `handler`; a later call for the same path replaces it.
  void AddEndpoint(const std::string& path, Handler handler);
  // Serves fixed bytes on `path` (downloads: covers, update files).
  void SetFile(const std::string& path, std::string bytes, std::string contentType = "application/octet-stream");

  // `key` is a method name of the method endpoint or a path starting with '/'.
  void SetFault(const std::string& key, const Fault& fault);
  void ClearFaults();

  std::vector<RecordedRequest> Requests() const;
  // The recorded requests of one method of the method endpoint, oldest first.
  std::vector<RecordedRequest> RequestsFor(const std::string& method) const;
  // The logs received on the log address, oldest first; only those of `kind` unless it is empty.
  std::vector<ReceivedLog> Logs(const std::string& kind = std::string()) const;
  // Waits until at least `count` requests were recorded; false after `timeout`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  void ClearRequests();
  // Called on a server thread with each request as it is recorded (the program prints them).
  void SetRequestObserver(std::function<void(const RecordedRequest&)> observer);

 private:
  // The reply to a recorded request, and the fault switched on for it.
  Reply Answer(const RecordedRequest& request, Fault& fault);
  // Sleeps `ms` unless the server stops first; false when it stopped.
  bool Delay(int ms);

  void InstallDefaults();

  std::string m_fixtureFolder;
  std::unique_ptr<httplib::Server> m_server;
  std::thread m_listenThread;
  int m_port = -1;

  mutable std::mutex m_lock;
  mutable std::condition_variable m_changed;
  bool m_stopping = false;
  std::map<std::string, Reply> m_methodReplies;
  std::map<std::string, Handler> m_endpoints;
  std::map<std::string, Fault> m_faults;
  std::vector<RecordedRequest> m_requests;
  std::function<void(const RecordedRequest&)> m_observer;
};

}  // namespace standin
