#include "common/TlsFront.h"

#include "platform/net/HttpTrust.h"

#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kCurve = "ec_paramgen_curve:prime256v1";

SSL_CTX* Context(void* context) { return static_cast<SSL_CTX*>(context); }

bool SendAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

int ConnectLocal(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace

TestCertificates::TestCertificates() {
  if (!m_dir.isValid()) {
    m_error = QStringLiteral("no temporary folder");
    return;
  }
  const QString ext = Path("server.ext");
  QFile file(ext);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n") < 0) {
    m_error = QStringLiteral("cannot write %1").arg(ext);
    return;
  }
  file.close();
  const QString newKey = QStringLiteral("ec");
  Run({"req", "-x509", "-newkey", newKey, "-pkeyopt", kCurve, "-nodes", "-keyout", Path("ca.key"), "-out",
       CaFile(), "-days", "2", "-subj", "/CN=Sonvia test authority", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
      Run({"req", "-newkey", newKey, "-pkeyopt", kCurve, "-nodes", "-keyout", ServerKey(), "-out",
           Path("server.csr"), "-subj", "/CN=localhost"}) &&
      Run({"x509", "-req", "-in", Path("server.csr"), "-CA", CaFile(), "-CAkey", Path("ca.key"), "-CAcreateserial",
           "-out", ServerCertificate(), "-days", "2", "-extfile", ext}) &&
      Run({"req", "-x509", "-newkey", newKey, "-pkeyopt", kCurve, "-nodes", "-keyout", StrangerKey(), "-out",
           StrangerCertificate(), "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
}

bool TestCertificates::Run(const QStringList& arguments) {
  QProcess openssl;
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
    m_error = QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
    return false;
  }
  return true;
}

TlsFront::TlsFront(const QString& certificate, const QString& key, int backendPort) : m_backendPort(backendPort) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  m_context = context;
  if (!context || SSL_CTX_use_certificate_chain_file(context, QFile::encodeName(certificate).constData()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM) != 1) {
    return;
  }
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  m_port = ntohs(address.sin_port);
  m_acceptor = std::thread([this] { Accept(); });
}

TlsFront::~TlsFront() {
  m_stopping = true;
  if (m_acceptor.joinable()) m_acceptor.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Wakes every read that waits, in the handshake included.
    for (const int fd : m_open) shutdown(fd, SHUT_RDWR);
    threads.swap(m_threads);
  }
  for (std::thread& thread : threads) thread.join();
  if (m_listener >= 0) close(m_listener);
  SSL_CTX_free(Context(m_context));
}

void TlsFront::Accept() {
  while (!m_stopping) {
    pollfd waiting {m_listener, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> hold(m_lock);
    m_open.insert(client);
    m_threads.emplace_back([this, client] { Serve(client); });
  }
}

void TlsFront::Serve(int client) {
  // A peer that went away makes a write fail, not end the process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  SSL* ssl = SSL_new(Context(m_context));
  const int backend = ConnectLocal(m_backendPort);
  if (backend >= 0) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_open.insert(backend);
  }
  if (ssl && backend >= 0 && SSL_set_fd(ssl, client) == 1 && SSL_accept(ssl) == 1) {
    char buffer[16384];
    while (!m_stopping) {
      pollfd ends[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
      if (SSL_pending(ssl) > 0) {
        ends[0].revents = POLLIN;
      } else if (poll(ends, 2, 100) <= 0) {
        continue;
      }
      if (ends[0].revents) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0 || !SendAll(backend, buffer, n)) break;
      }
      if (ends[1].revents) {
        const ssize_t n = recv(backend, buffer, sizeof buffer, 0);
        if (n <= 0 || SSL_write(ssl, buffer, static_cast<int>(n)) <= 0) break;
      }
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  std::lock_guard<std::mutex> hold(m_lock);
  m_open.erase(client);
  close(client);
  if (backend >= 0) {
    m_open.erase(backend);
    close(backend);
  }
}

TrustedTlsFront::TrustedTlsFront(int backendPort) {
  if (!m_certificates.Error().isEmpty()) return;
  m_front = std::make_unique<TlsFront>(m_certificates.ServerCertificate(), m_certificates.ServerKey(), backendPort);
  SetHttpTrustedCaFile(m_certificates.CaFile());
}

TrustedTlsFront::~TrustedTlsFront() {
  SetHttpTrustedCaFile(QString());
  m_front.reset();
}

QString TrustedTlsFront::Error() const {
  if (!m_certificates.Error().isEmpty()) return m_certificates.Error();
  return Port() > 0 ? QString() : QStringLiteral("the TLS front did not start");
}

QString TrustedTlsFront::Origin() const { return QStringLiteral("https://localhost:%1").arg(Port()); }
