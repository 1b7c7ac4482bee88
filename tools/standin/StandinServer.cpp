#include "StandinServer.h"

#include "Fixtures.h"

#include <httplib.h>

namespace standin {

namespace {

// The method endpoint's methods and their fixture replies.
struct MethodFixture {
  const char* method;
  const char* file;
  const char* contentType;
};
constexpr MethodFixture kMethodFixtures[] = {
    {"start", "method/start.xml", "text/xml"},
    {"update", "method/update.xml", "text/xml"},
    {"getmenu", "method/getmenu.xml", "text/xml"},
    {"addplaygroup", "method/addplaygroup.xml", "text/xml"},
    {"updateplaygroupname", "method/updateplaygroupname.xml", "text/xml"},
    {"deleteplaygroup", "method/deleteplaygroup.xml", "text/xml"},
    {"synsongs2group", "method/synsongs2group.xml", "text/xml"},
    {"addqukusong2group", "method/addqukusong2group.xml", "text/xml"},
    {"deletesong", "method/deletesong.xml", "text/xml"},
    {"getsongofusersgroup", "method/getsongofusersgroup.xml", "text/xml"},
    {"getrandom", "method/getrandom.xml", "text/xml"},
    {"addsongscore", "method/addsongscore.xml", "text/xml"},
    {"getpic", "method/getpic.xml", "text/xml"},
    {"lrc", "method/lrc.xml", "text/xml"},
    {"addmessage", "method/addmessage.xml", "text/xml"},
    {"log", "method/log.txt", "text/plain"},
    {"search", "method/search.html", "text/html; charset=utf-8"},
};

// Endpoints outside the method endpoint that answer from a fixture.
struct PathFixture {
  const char* path;
  const char* file;
  const char* contentType;
};
constexpr PathFixture kPathFixtures[] = {
    {"/pcc/user/login.do", "account/login.html", "text/html; charset=utf-8"},
    {"/pcc/user/loginResult.do", "account/loginResult.html", "text/html; charset=utf-8"},
    {"/pcc/user/getUserInfo.do", "account/getUserInfo.gbk.txt", "text/plain"},
    {"/pcc/user/session.do", "account/session.txt", "text/plain"},
    {kLogPath, "log/reply.txt", "text/plain"},
    {kCapacityPath, "up/capacity.txt", "text/plain"},
    {kUploadPath, "up/upload.txt", "text/plain"},
    {"/pc/tosongsroom.do", "pages/songsroom.html", "text/html; charset=utf-8"},
    {"/pcc/ad.do", "pages/ad.html", "text/html; charset=utf-8"},
    // The pages of the service's menu (method/getmenu.xml).
    {"/pages/recommend.html", "pages/menu.html", "text/html; charset=utf-8"},
    {"/pages/chart.html", "pages/menu.html", "text/html; charset=utf-8"},
    {"/pages/new.html", "pages/menu.html", "text/html; charset=utf-8"},
    {"/ad.html", "pages/ad.html", "text/html; charset=utf-8"},
};

constexpr const char* kCoverPath = "/cover/cover.bmp";

Fields HeadersOf(const httplib::Request& request) {
  Fields headers;
  for (const auto& [name, value] : request.headers) {
    // The server adds these itself; they were not sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers.emplace_back(name, value);
  }
  return headers;
}

RecordedRequest Record(const httplib::Request& request) {
  RecordedRequest record;
  record.verb = request.method;
  record.path = request.path;
  record.target = request.target;
  record.headers = HeadersOf(request);
  record.body = request.body;
  const size_t question = request.target.find('?');
  if (question != std::string::npos) record.query = DecodeFormFields(request.target.substr(question + 1));
  if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
    record.form = DecodeFormFields(request.body);
  }
  if (record.path == kMethodPath || record.path == kLogPath) record.method = record.Field("m");
  return record;
}

std::string OversizedXml(long long bytes) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><result>1</result><pad>";
  const std::string tail = "</pad></o>";
  const long long padding = bytes - static_cast<long long>(head.size() + tail.size());
  return head + std::string(padding > 0 ? static_cast<size_t>(padding) : 0, 'x') + tail;
}

// The body a fault puts in place of the reply's, if any.
void ApplyBodyFault(const Fault& fault, Reply& reply) {
  if (fault.empty) reply.body.clear();
  else if (fault.malformed) reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><result>1</result";
  else if (fault.noRoot) reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  else if (fault.oversizedBytes > 0) reply.body = OversizedXml(fault.oversizedBytes);
}

void Send(const Fault& fault, const Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (fault.chunked) {
    const auto body = std::make_shared<std::string>(reply.body);
    response.set_chunked_content_provider(reply.contentType, [body](size_t, httplib::DataSink& sink) {
      if (!body->empty()) sink.write(body->data(), body->size());
      sink.done();
      return true;
    });
  } else if (fault.announcedLength > static_cast<long long>(reply.body.size())) {
    const auto body = std::make_shared<std::string>(reply.body);
    response.set_content_provider(static_cast<size_t>(fault.announcedLength), reply.contentType,
                                  [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                    // What is announced beyond the body never comes: the connection closes.
                                    if (offset >= body->size()) return false;
                                    sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                    return true;
                                  });
  } else {
    response.set_content(reply.body, reply.contentType);
  }
}

}  // namespace

StandinServer::StandinServer(const std::string& fixtureFolder) : m_fixtureFolder(fixtureFolder) {
  InstallDefaults();
}

StandinServer::~StandinServer() { Stop(); }

void StandinServer::InstallDefaults() {
  for (const MethodFixture& fixture : kMethodFixtures) {
    SetMethodReply(fixture.method, Reply::Make(200, LoadFixture(m_fixtureFolder, fixture.file), fixture.contentType));
  }
  for (const PathFixture& fixture : kPathFixtures) {
    const Reply reply = Reply::Make(200, LoadFixture(m_fixtureFolder, fixture.file), fixture.contentType);
    AddEndpoint(fixture.path, [this, reply](const RecordedRequest&) {
      Reply filled = reply;
      filled.body = FillBase(filled.body, BaseUrl());
      return filled;
    });
  }
  SetFile(kCoverPath, MakeBitmap(120, 120), "image/bmp");
  for (const auto& [path, bytes] : Songs()) SetFile(path, bytes, "audio/mpeg");
}

int StandinServer::Start(int port) {
  if (m_server) return m_port;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = false;
  }
  auto server = std::make_unique<httplib::Server>();
  // A stop waits for idle kept-alive connections (a browser keeps its own) to time out.
  server->set_keep_alive_timeout(1);
  auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    const RecordedRequest record = Record(request);
    std::function<void(const RecordedRequest&)> observer;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_requests.push_back(record);
      observer = m_observer;
    }
    m_changed.notify_all();
    if (observer) observer(record);

    Fault fault;
    Reply reply = Answer(record, fault);
    if (fault.delayMs > 0 && !Delay(fault.delayMs)) {
      response.status = 503;
      return;
    }
    if (fault.httpStatus > 0) {
      response.status = fault.httpStatus;
      response.set_content("error", "text/plain");
      return;
    }
    ApplyBodyFault(fault, reply);
    Send(fault, reply, response);
  };
  server->Get(".*", handle);
  // The body is read here: the library itself refuses form bodies over 8 KiB, and an
  // operation-log upload of 100 lines is larger.
  server->Post(".*", [handle](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
    httplib::Request whole = request;
    bool complete = false;
    if (request.is_multipart_form_data()) {
      httplib::MultipartFormDataMap::iterator current = whole.files.end();
      complete = reader(
          [&](const httplib::MultipartFormData& file) {
            current = whole.files.emplace(file.name, file);
            return true;
          },
          [&](const char* data, size_t length) {
            if (current != whole.files.end()) current->second.content.append(data, length);
            return true;
          });
    } else {
      complete = reader([&](const char* data, size_t length) {
        whole.body.append(data, length);
        return true;
      });
    }
    if (!complete) {
      response.status = 400;
      return;
    }
    handle(whole, response);
  });

  // Address reuse only: a port another server still listens on is refused, not shared with it
  // (the library's default lets a second server share the port and take half the requests).
  server->set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                              : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) return -1;
  m_port = bound;
  m_server = std::move(server);
  m_listenThread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
  // A stop before the accept loop runs would go unnoticed and leave the loop running.
  for (int waited = 0; !m_server->is_running() && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!m_server->is_running()) {
    Stop();
    return -1;
  }
  return m_port;
}

void StandinServer::Stop() {
  if (!m_server) return;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_server->stop();
  if (m_listenThread.joinable()) m_listenThread.join();
  m_server.reset();
}

std::string StandinServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string StandinServer::MethodUrl() const { return BaseUrl() + kMethodPath; }

void StandinServer::SetMethodReply(const std::string& method, const Reply& reply) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_methodReplies[method] = reply;
}

void StandinServer::AddEndpoint(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_endpoints[path] = std::move(handler);
}

void StandinServer::SetFile(const std::string& path, std::string bytes, std::string contentType) {
  const Reply reply = Reply::Make(200, std::move(bytes), std::move(contentType));
  AddEndpoint(path, [reply](const RecordedRequest&) { return reply; });
}

void StandinServer::SetFault(const std::string& key, const Fault& fault) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_faults[key] = fault;
}

void StandinServer::ClearFaults() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_faults.clear();
}

std::vector<RecordedRequest> StandinServer::Requests() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_requests;
}

std::vector<RecordedRequest> StandinServer::RequestsFor(const std::string& method) const {
  std::lock_guard<std::mutex> hold(m_lock);
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest& request : m_requests) {
    if (request.path == kMethodPath && request.method == method) matching.push_back(request);
  }
  return matching;
}

std::vector<ReceivedLog> StandinServer::Logs(const std::string& kind) const {
  std::lock_guard<std::mutex> hold(m_lock);
  std::vector<ReceivedLog> logs;
  for (const RecordedRequest& request : m_requests) {
    if (request.path != kLogPath || (!kind.empty() && request.method != kind)) continue;
    logs.push_back({request.method, request.Field("r")});
  }
  return logs;
}

bool StandinServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_changed.wait_for(hold, timeout, [&] { return m_requests.size() >= count; });
}

void StandinServer::ClearRequests() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_requests.clear();
}

void StandinServer::SetRequestObserver(std::function<void(const RecordedRequest&)> observer) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_observer = std::move(observer);
}

Reply StandinServer::Answer(const RecordedRequest& request, Fault& fault) {
  Handler handler;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    const bool methodCall = request.path == kMethodPath;
    const auto found = m_faults.find(methodCall ? request.method : request.path);
    if (found != m_faults.end()) fault = found->second;
    if (methodCall) {
      const auto reply = m_methodReplies.find(request.method);
      if (reply == m_methodReplies.end()) return Reply::Text("unknown method", 404);
      Reply filled = reply->second;
      filled.body = FillBase(filled.body, BaseUrl());
      return filled;
    }
    const auto endpoint = m_endpoints.find(request.path);
    if (endpoint == m_endpoints.end()) return Reply::Text("not found", 404);
    handler = endpoint->second;
  }
  return handler(request);
}

bool StandinServer::Delay(int ms) {
  std::unique_lock<std::mutex> hold(m_lock);
  return !m_changed.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

}  // namespace standin
