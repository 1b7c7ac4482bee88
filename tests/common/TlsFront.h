#pragma once
// HTTPS for the tests: a certificate authority of the test's own with a server certificate it
// signed and a stranger's self-signed one (made with the openssl command), and a TLS front on
// 127.0.0.1 that takes TLS connections with one of them and hands the plain bytes on to a
// plain HTTP server of the test (the stand-in service), so every test server speaks HTTPS.

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// In a temporary folder: "ca.pem", the test's authority; "server.pem" and "server.key", for
// the host name "localhost" only, signed by it; "stranger.pem" and "stranger.key", also for
// "localhost", signed by nobody the test trusts.
class TestCertificates {
 public:
  TestCertificates();
  // Empty when made; otherwise what failed.
  const QString& Error() const { return m_error; }
  QString CaFile() const { return Path("ca.pem"); }
  QString ServerCertificate() const { return Path("server.pem"); }
  QString ServerKey() const { return Path("server.key"); }
  QString StrangerCertificate() const { return Path("stranger.pem"); }
  QString StrangerKey() const { return Path("stranger.key"); }

 private:
  QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  bool Run(const QStringList& arguments);

  QTemporaryDir m_dir;
  QString m_error;
};

class TlsFront {
 public:
  // Serves the certificate (with its key) and passes every connection on to 127.0.0.1 at
  // `backendPort`.
  TlsFront(const QString& certificate, const QString& key, int backendPort);
  // Ends every connection and waits for its thread.
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // The port it listens on; 0 when it could not start.
  int Port() const { return m_port; }

 private:
  void Accept();
  void Serve(int client);

  void* m_context = nullptr;  // SSL_CTX
  int m_backendPort;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping {false};
  std::mutex m_lock;  // guards m_open and m_threads
  std::set<int> m_open;
  std::vector<std::thread> m_threads;
  std::thread m_acceptor;
};

// A TLS front with the test authority's server certificate before a plain server of the test,
// and that authority trusted by the programs' own transfers in place of the system's
// (SetHttpTrustedCaFile) while the object lives.
class TrustedTlsFront {
 public:
  explicit TrustedTlsFront(int backendPort);
  ~TrustedTlsFront();
  TrustedTlsFront(const TrustedTlsFront&) = delete;
  TrustedTlsFront& operator=(const TrustedTlsFront&) = delete;

  // Empty when it serves; otherwise what failed.
  QString Error() const;
  // The port it listens on; 0 when it could not start.
  int Port() const { return m_front ? m_front->Port() : 0; }
  // "https://localhost:<port>", the one name its certificate is good for.
  QString Origin() const;
  // The PEM file of the certificate it serves.
  QString CertificateFile() const { return m_certificates.ServerCertificate(); }

 private:
  TestCertificates m_certificates;
  std::unique_ptr<TlsFront> m_front;
};
