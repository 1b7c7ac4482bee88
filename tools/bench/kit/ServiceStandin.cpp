#include "ServiceStandin.h"

#include "BenchKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr char kDefaultAddress[] = "127.0.0.1:8090";

bool PointAt(const QString& file, int port) {
  QFile text(file);
  if (!text.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = text.readAll();
  text.close();
  bytes.replace(kDefaultAddress, "127.0.0.1:" + QByteArray::number(port));
  return text.open(QIODevice::WriteOnly | QIODevice::Truncate) && text.write(bytes) == bytes.size();
}

}  // namespace

ServiceStandin::ServiceStandin(const QString& program, const QString& work) {
  const QString portFile = work + QStringLiteral("/standin.port");
  QFile::remove(portFile);
  m_process.setStandardOutputFile(QProcess::nullDevice());
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start(BuiltProgramFolder() + QStringLiteral("../tools/standin/sonvia-standin"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile, QStringLiteral("--quiet")});
  if (!m_process.waitForStarted(kStartTimeoutMs)) return;
  QElapsedTimer clock;
  clock.start();
  int port = 0;
  while (port <= 0 && clock.elapsed() < kStartTimeoutMs && m_process.state() == QProcess::Running) {
    QFile file(portFile);
    if (file.open(QIODevice::ReadOnly)) port = file.readAll().trimmed().toInt();
    if (port <= 0) QThread::msleep(5);
  }
  if (port > 0 && PointAt(program + QStringLiteral("data/server.xml"), port) && PointAt(program + QStringLiteral("Info.ini"), port))
    m_port = port;
}

ServiceStandin::~ServiceStandin() { StopProcess(m_process); }
