#pragma once
// The service client: the header block, the posting of a request document, the common reply
// checks of every call, the usage events with their sender thread, and the log uploads.
//
// One client is a member of the controller for the program's life; each service thread builds
// one on its stack for one call. Only the controller's client records usage events and so
// starts the sender thread. The static operations use no state of the client and run on the
// calling worker thread; they read CVTConf and CVTServiceHost.

#include "online/service/UrlQueue.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <memory>
#include <thread>
#include <tinyxml.h>
#include <vector>

class CVTCINet;
class IMedia;
class IVTNode;
class OnlineSongMap;
struct CloudSongsJob;
struct NodeGroupInfo;
struct structMESSAGE;

// The reply of a call that passed the common checks.
struct ServiceReply {
  std::vector<char> buffer;  // the reply bytes, zero-terminated, as the call's size allows
  int nLength = 0;
  TiXmlDocument document;    // parsed from the buffer
};

class CVTServiceClient {
 public:
  CVTServiceClient();
  // Stops the sender thread, if one was started, and waits for it: a request in flight ends
  // within about a second (a connection still being made, within the connect time-out),
  // whatever the server does. Events still queued are lost.
  ~CVTServiceClient();
  CVTServiceClient(const CVTServiceClient&) = delete;
  CVTServiceClient& operator=(const CVTServiceClient&) = delete;

  // The request header block, built anew from the configuration and the run ids: fifteen
  // "name: value" lines joined by "\r\n". Empty values are sent as "0", except the client id
  // and the tpid; no value carries a carriage return or line feed.
  static void BuildHeaders(QString& headers);

  // Posts one request: the printed document, converted to UTF-8 and percent-encoded, after
  // `bodyPrefix` ("m=<method>&value="), with the header block, through `net`. The document is
  // released in every case (it may be null: the prefix alone is sent). 1 when a reply arrived:
  // it is in `reply` (zero-terminated) and its length in `*replyLength`; then, for a reply
  // that declares UTF-8, the bytes between its first '>' and the next '<' are blanked. 0 when
  // the application is exiting (nothing is sent), printing failed or the POST failed
  // (`*replyLength` 0, `reply` untouched).
  static int PostRequest(CVTCINet& net, const QString& url, std::unique_ptr<TiXmlDocument> request,
                         const QString& bodyPrefix, char* reply, int capacity, int* replyLength);

  // The common steps of a service call: the reachability check of `url`, the POST with a
  // zero-filled reply buffer of `bufferSize` bytes, the parse. 1: `reply` holds the parsed
  // document with its root. Else 2 (no connection, reports 3025), 3 (request failed or empty
  // reply, 3026), 0 (not parsable, 3027) or -1 (no root element, no report). Reports go to
  // CVTServiceHost with `kind` as the kind of call, unless `reportErrors` is false.
  static int CallService(const QString& url, std::unique_ptr<TiXmlDocument> request, const QString& bodyPrefix,
                         int bufferSize, int kind, ServiceReply& reply, bool reportErrors = true);
  // The parse of CallService: the first `nLength` bytes of the buffer (up to a NUL) within the
  // bounds of XmlLimits.h, the encoding as the reply declares it. 1 with a root element, -1
  // without, 0 not parsable or refused. Nothing is reported.
  static int ParseReply(ServiceReply& reply);

  // Queues one usage event (UsageEvents.h) for the sender thread, which is started by the
  // first event. Returns at once; the event is dropped when no service host is configured,
  // its address is longer than a UrlNode holds, or 20 events are already waiting. Called on
  // the user-interface thread.
  void AddUsageLog(QStringView type, const QString& f1 = QString(), const QString& f2 = QString(),
                   const QString& f3 = QString(), const QString& f4 = QString(), const QString& f5 = QString(),
                   const QString& f6 = QString());

  // Posts "m=<kind>&r=<record>" to the log address, both percent-encoded; the reply is
  // ignored. -1 for no record, -2 when the log address cannot be reached, else 0 (sent or
  // not).
  static int SendLogRecord(const QString& kind, const QByteArray* record);

  // Service task 9: stops the controller's operation-log timer, sends up to 100 lines from
  // the front of the operation log as "optlog" ("ssPostTime" replaced by the time of
  // sending), and re-arms the timer with 60 s whatever happened. Lines whose post fails go
  // back to the front of the log. -1 when the queue emptied before a line could be taken,
  // else 0.
  static int SendOperationLog();

  // Service task 8: appends the whole lines of the operation-log file left by an earlier run
  // to the end of the log and deletes the file (a file that cannot be read stays as it is),
  // then runs SendOperationLog. Returns 0.
  static int SendOperationLogFile();

  // Service task 15, the start notice ("start": the running version, the system code, the
  // browser): the result codes of a service call, reported with kServiceCallGeneral.
  static int SendStart();

  // Service task 19, the automatic update check: asks the update address ("update" with the
  // running version) and keeps the reply's LastVersion and Address in CVTConf. When the reply
  // offers (ValidType 2 or 3) an update, the list at the Address is checked first
  // (CheckUpdateList): only the publisher's newer list is offered, and it is required only
  // when that signed list says so. The question goes through CVTTaskHost (owner the main
  // window, or the picture window while that is the start view): Yes launches the updater; No
  // to a required update ends the process (CVTTaskHost::EndProcessNow(0)) without fetching
  // anything more. 1 when handled (a list that is not offered included), -1 for a reply
  // without root, 0 otherwise (no connection, a failed request and a refused reply are silent;
  // an unreadable reply reports kServiceReplyUnreadable; a reply whose result is not "1" shows
  // "服务器升级接口失效！").
  static int CheckUpdateAuto();
  // Service task 11, the check the user asked for: the same request; says so when the service
  // cannot be reached or the program is up to date (ValidType 1, or the publisher's list is
  // not newer); says why a list named (the reply's Address, else the one kept) is not offered;
  // else asks whether to update from the running to the signed list's version and, on Yes,
  // takes the Address and launches the updater. Results as CheckUpdateAuto.
  static int CheckUpdateManual();

  // ---- Tasks of ServiceTasks.h ----

  // Task 5, the play-group check: 0 when nobody is logged in or nothing was fetched, 1 when the
  // store counts the groups as loaded. The user's play groups are never fetched
  // (GetPlayGroupOfUser), so nothing changes and timer 40 keeps starting the task.
  static int CheckPlayGroups();
  // Task 6: the songs of the controller's current node's cloud list (FetchGroupSongs), with the
  // node's idle flag clear meanwhile. -1 when no node is current, else 0.
  static int FetchCurrentGroupSongs();
  // Sends WM_VT_ONLINE_SONGS 201 for the node, fetches the songs of its play group
  // (GetGroupSongs) and sends 202 with them, also when the fetch failed (the map is then
  // empty). Stops before each step while the application is exiting. Returns 0.
  static int FetchGroupSongs(IVTNode* node);
  // Task 18: as FetchCurrentGroupSongs with random songs (GetRandomSongs). -1 when no node is
  // current, else 0.
  static int FetchRandomSongs();
  // Task 17, the recommendation menu ("m=getmenu&r=null"): hands the entries to the controller
  // (CVTServiceTasks::PostMenuItems), which then selects the recommendation node.
  // 0 when done, and with no message when the address cannot be reached or the request
  // failed; -1 for a reply that cannot be parsed or has no root element.
  static int GetMenu();
  // The session keep-alive: posts "id=<session id>" to "/pcc/user/session.do"; silent.
  static void KeepSession();

  // ---- Feedback (FeedbackCall.h) ----
  // "addmessage" with the job's subject ("title") and text ("message"): the codes of
  // CallService, failures reported with kServiceCallGeneral; nothing of the reply is read.
  static int AddMessage(const structMESSAGE& message);

  // ---- Cloud play lists (CloudTasks.h starts them) ----
  // Results, unless said otherwise: 1 as named, 0 refused, else the codes of CallService.
  // Failures are reported with kServiceCallGeneral for the three play-group calls and with
  // kServiceCallSongs for the others.

  // "addplaygroup" with the node's name: when the service's "result" is 1 the node gets the
  // group id of "objId", type 3 and icon -1, and the result is 1. 0 without a signed-in user
  // (no request) or when the node has left the library.
  static int AddPlayGroup(IVTNode* node);
  // "updateplaygroupname" with the node's group id and (new) name: 1 when "result" is 1. 0
  // without a signed-in user (no request) or when the node has left the library.
  static int RenamePlayGroup(IVTNode* node);
  // "deleteplaygroup" for the group id: 1 for any reply with a root.
  static int DeletePlayGroup(int groupId);
  // "synsongs2group": uploads the job's songs to its cloud list. 1 when the reply has
  // "result" (whatever its value; "上传列表成功" is shown first and an "objId" after it becomes
  // the list's group id), else 0; silent but for an unreadable reply.
  static int SyncSongsToGroup(const CloudSongsJob* job);
  // "addqukusong2group": adds the songs to the cloud list `node`. Shows "上传歌曲成功" for
  // every parsed reply; 1 when it has "result", else 0; silent but for an unreadable reply.
  static int AddSongsToGroup(const std::vector<IMedia*>* songs, IVTNode* node);
  // "deletesong" for the song's CmsID: 1 when the reply has "result", else 0; silent but for an
  // unreadable reply. Nothing changes locally.
  static int DeleteSong(IMedia* song);
  // "getsongofusersgroup" for the group's id: reads the reply's songs into `out` (new service
  // songs, keyed by the number of their CmsID). 1 when read; 0 when the service refused
  // ("rs"/"result" below 0), the reply lacks "SongList" or has no root.
  static int GetGroupSongs(OnlineSongMap& out, const NodeGroupInfo* group);
  // "getrandom": 30 random songs into `out`, keyed by the number of their Sysid. As
  // GetGroupSongs, without the refusal.
  static int GetRandomSongs(OnlineSongMap& out);
  // The user's play groups are not fetched from the service: always 0.
  static int GetPlayGroupOfUser(IVTNode* groupsNode);

  // The usage-event sender's state: set while the sender thread runs; clearing it stops the
  // thread and ends its request in flight (see the destructor).
  std::atomic<int> m_bRunning {0};
  std::thread m_senderThread;
  CUrlNodePool m_nodePool;
  CUrlQueue m_urlQueue;
};

// The sender thread: posts the queued usage events, oldest first, while `client->m_bRunning`
// is set; an event whose address cannot be reached is dropped. Returns 0.
int UsageLogThreadProc(CVTServiceClient* client);
