#pragma once
// The worker of song tasks: each task's thread builds one on its stack for one call. It has
// no state; every operation runs on the calling worker thread.

#include <QByteArray>
#include <memory>

struct PlayBufferLog;

class CVTTaskWorker {
 public:
  // Posts the record as "m=bufferlog&r=<line>" to the log address. The line's fields are
  // separated by tabs and each value is percent-encoded (ANSI code page), so a title holding
  // "&" or "=" stays one value: the service decodes each field. 1 when a reply came; 0 for no
  // record, no log address, no connection, a failed post or while the application exits.
  int SendBufferLog(const PlayBufferLog* log);

  // The "bufferlog" line of a record, as SendBufferLog sends it.
  static QByteArray FormatBufferLogLine(const PlayBufferLog& log);
};

// The thread of one play-buffer log: sends it and frees it. Returns 0.
int BufferLogThreadProc(std::unique_ptr<PlayBufferLog> log);
// Hands a copy of `log` to BufferLogThreadProc on a tracked service thread without waiting.
// False when no thread could be started (the record is dropped).
bool StartBufferLogThread(const PlayBufferLog& log);
