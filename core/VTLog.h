#pragma once
// The operation log: one line of 27 tab-separated fields per user operation, kept in a queue
// until the online service uploads it or the exit writes it to "<client id>_0_opt.log" in the
// data folder.
//
// Threading: every access to the queue holds the log's lock, so AddLog, Flush and the upload
// tasks' queue operations may run on any thread. A caller that needs several queue operations
// as one holds Lock() around them (it is recursive).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <mutex>

class CVTConf;

// The song fields an operation-log line carries (the song record's Song, Artist, Album, LSrc
// and Sysid).
struct OperationSong {
  QString strSong;
  QString strArtist;
  QString strAlbum;
  QString strLocalPath;
  QString strSysid;
};

// The kinds of operation of field 6.
enum OperationKind : int {
  kOperationCommand = 1,
  kOperationDeleteKey = 3,
  kOperationDriveAdded = 4,
  kOperationContextMenu = 5,
  kOperationDoubleClick = 6,
};

class CVTLog {
 public:
  // The one log, reading the one configuration.
  static CVTLog* GetInstance();

  explicit CVTLog(CVTConf& conf);
  virtual ~CVTLog();
  CVTLog(const CVTLog&) = delete;
  CVTLog& operator=(const CVTLog&) = delete;

  // The controller's run id for field 8; set once at start-up, before the first AddLog.
  void SetRunId(const QString& runId);

  // Builds a line for this moment and appends it to the queue. `song` may be null.
  void AddLog(int dialogId, int code, int kind, const OperationSong* song, int controlId);
  // The same for a song item (IMedia*), whose record gives the song fields; a song without a
  // record counts as none. A template, so that the log needs no song types of its own.
  template <class Media>
    requires requires(Media* media) { media->GetRecord(0)->LSrc; }
  void AddLog(int dialogId, int code, int kind, Media* song, int controlId) {
    const auto* record = song ? song->GetRecord(0) : nullptr;
    if (!record) return AddLog(dialogId, code, kind, static_cast<const OperationSong*>(nullptr), controlId);
    const OperationSong fields{record->Song, record->Artist, record->Album, record->LSrc, record->Sysid};
    AddLog(dialogId, code, kind, &fields, controlId);
  }

  // Appends every queued line, in the ANSI code page, to the log file and empties the queue.
  // Does nothing when the queue is empty. Returns false when the lines could not all be
  // written (a full disk, a file that cannot be opened): the file is then left as it was, with
  // no piece of a line added, and every line stays queued; the failure is told as a change not
  // saved (CUnsavedChanges), which a later flush that writes them ends.
  bool Flush();
  // Queues the whole lines of a left-over log file (a last piece without its line break is
  // dropped) at the end. The file stays as it is until its lines have been sent (LinesSent) or
  // a flush has written the queue in its place, so that a run that cannot save them (a full
  // disk, a kill) loses none. Once a run (the start-up upload). True when a file was read.
  bool TakeLeftOverFile();
  // The upload has sent the lines it took last: a left-over file none of whose lines is
  // queued any more goes.
  void LinesSent();

  // The queue, for the upload tasks.
  QStringList TakeFront(int maxLines);         // removes and returns up to maxLines, oldest first
  void PutBackFront(const QStringList& lines);  // returns lines taken, in their order, to the front
  void Append(const QStringList& lines);        // appends lines (of a left-over file) at the end
  int QueuedCount();
  std::recursive_mutex& Lock() { return m_lock; }

  // One line of the log: 27 fields and CR LF. Tabs, CR and LF inside a field become blanks.
  static QString FormatLine(const QDateTime& when, CVTConf& conf, const QString& runId, int dialogId,
                            int code, int kind, const OperationSong* song, int controlId);
  // The log file of this configuration's client id in its data folder ("/" in the id
  // cannot lead elsewhere). The start-up upload reads the same file.
  static QString FilePath(CVTConf& conf);

 private:
  // Flush under the lock: true when the queue was written (or there was nothing to write).
  bool WriteQueue();

  CVTConf& m_conf;
  QString m_strRunId;
  QStringList m_queue;  // oldest first
  // While the lines of a left-over file are queued: how many lines at the queue's front end
  // with the file's last one; -1 while no left-over file is queued.
  qsizetype m_fileLinesEnd = -1;
  std::recursive_mutex m_lock;
};
