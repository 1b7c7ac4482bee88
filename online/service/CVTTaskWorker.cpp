/*
 * Formats and posts the play-buffer log: StartBufferLogThread copies the record into a service
 * thread, where BufferLogThreadProc owns it while SendBufferLog builds the line and posts it.
 */
#include "online/service/CVTTaskWorker.h"

#include "online/http/CVTCINet.h"
#include "online/http/CVTUrlEncode.h"
#include "online/service/LogRecords.h"
#include "online/service/PlayBufferLog.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

#include <QByteArrayList>

namespace {

// After "22": its separator, ten empty fields each ended by a tab, and two more tabs.
constexpr int kTabsAfterLastField = 13;

QByteArray Value(const QString& text) { return CVTUrlEncode().Encode(text::ToAnsi(text)); }
QByteArray Value(int number) { return QByteArray::number(number); }

}  // namespace

QByteArray CVTTaskWorker::FormatBufferLogLine(const PlayBufferLog& log) {
  const QByteArrayList fields = {
      "00",
      Value(log.dwOpenTick),
      Value(log.dwStartTick),
      Value(log.strPosition),
      Value(log.strLength),
      Value(log.nBufferTime),
      Value(log.nEndKind),
      "11",
      Value(log.strArtist),
      Value(log.strTitle),
      Value(log.strSysId),
      Value(log.strCmsId),
      Value(log.strSource),
      Value(log.bNetwork),
      "22",
  };
  // The 15 fields are joined by 14 tabs, so the line holds 27 in all. Adding a field shifts the
  // position of those after it.
  return fields.join('\t') + QByteArray(kTabsAfterLastField, '\t');
}

int CVTTaskWorker::SendBufferLog(const PlayBufferLog* log) {
  if (!log) return 0;
  const QString url = LogServerUrl();
  CVTCINet net;
  if (net.IsConnected(url) < 1) return 0;
  // Latin-1 maps each byte to one character, so the encoded line enters the body unchanged.
  const QString body = QStringLiteral("m=bufferlog&r=") + QString::fromLatin1(FormatBufferLogLine(*log));
  return PostToLogAddress(net, url, body);
}

int BufferLogThreadProc(std::unique_ptr<PlayBufferLog> log) {
  if (log) CVTTaskWorker().SendBufferLog(log.get());
  return 0;
}

bool StartBufferLogThread(const PlayBufferLog& log) {
  // The closure holds a plain copy because a captured unique_ptr would make it move-only; the
  // owned record is made on the thread.
  return CVTServiceThreads::Start([copy = log] { BufferLogThreadProc(std::make_unique<PlayBufferLog>(copy)); });
}
