#include "UpdateTestSite.h"

#include "core/UpdateSignature.h"
#include "platform/os/Folders.h"
#include "platform/os/ProfileFile.h"
#include "platform/os/RemoteWindows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

UpdateTestSite::UpdateTestSite() {
  m_folder = m_home.Path() + QStringLiteral("program");
  QDir().mkpath(m_folder + QStringLiteral("/update"));
  QByteArray publicKey, secretKey;
  MakeUpdateKeyPair(publicKey, secretKey);
  m_secretKey = secretKey.toStdString();
  WriteFileBytes(Path(QStringLiteral("Info.ini")),
                 "[info]\r\nversion=1.0\r\nskin=0\r\nUpdateKey=" + publicKey.toHex() + "\r\n");
  os::SetProgramFolderOverride(m_folder + u'/');
  m_server.Start();
}

UpdateTestSite::~UpdateTestSite() {
  m_server.Stop();
  os::SetProgramFolderOverride(QString());
}

QString UpdateTestSite::ListUrl() const { return QString::fromStdString(standin::UpdateListUrl(m_server.BaseUrl())); }

QString UpdateTestSite::InfoValue(const QString& key) const {
  QString value;
  os::GetPrivateProfileString(QStringLiteral("info"), key, QStringLiteral("<none>"), value, 200,
                              Path(QStringLiteral("Info.ini")));
  return value;
}

bool UpdateTestSite::Serve(const standin::UpdatePackage& package) {
  return standin::ServeUpdate(m_server, package, m_secretKey);
}

QStringList UpdateTestSite::Downloads() const {
  return QDir(m_folder + QStringLiteral("/update")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

PromptAnswer ScriptedPrompt::Ask(const QString& text, PromptButtons buttons) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_asked.append(text);
  if (answer) return answer(text, buttons);
  switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
      // A player that takes its time to close: give it a moment before each retry.
      QThread::msleep(100);
      return ++m_retries <= 20 ? PromptAnswer::Retry : PromptAnswer::Cancel;
  }
  return PromptAnswer::Cancel;
}

QStringList ScriptedPrompt::Asked() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_asked;
}

bool StartStandinPlayer(const QString& folder) {
  const QString player = folder + QStringLiteral("/sonviaplayer");
  if (!QFile::exists(player) && !QFile::copy(QStringLiteral(STANDIN_PLAYER), player)) return false;
  if (!QProcess::startDetached(player, {}, folder)) return false;
  const QDeadlineTimer deadline(20000);
  while (os::FindWindow(QStringLiteral("Sonvia")).IsNull()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

QStringList StandinPlayerLog(const QString& folder) {
  return QString::fromUtf8(ReadFileBytes(folder + QStringLiteral("/player.log"))).split(u'\n', Qt::SkipEmptyParts);
}

bool WaitForPlayerLog(const QString& folder, int lines) {
  const QDeadlineTimer deadline(20000);
  while (StandinPlayerLog(folder).size() < lines) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

standin::UpdateEntry Entry(int type, const std::string& name, const std::string& folder, const std::string& bytes) {
  standin::UpdateEntry entry;
  entry.type = type;
  entry.name = name;
  entry.folder = folder;
  entry.bytes = bytes;
  return entry;
}
