#pragma once
// The service client: the header block, the posting of a request document, the common reply
// checks of every call, and the containers of the usage-event sender.
//
// One client is a member of the controller for the program's life; each service thread builds
// one on its stack for one call. BuildHeaders, PostRequest and CallService use no state of the
// client and run on the calling worker thread; they read CVTConf and CVTServiceHost.

#include "online/service/UrlQueue.h"

#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <tinyxml.h>
#include <vector>

class CVTCINet;

// The reply of a call that passed the common checks.
struct ServiceReply {
  std::vector<char> buffer;  // the reply bytes, zero-terminated, as the call's size allows
  int nLength = 0;
  TiXmlDocument document;    // parsed from the buffer
};

class CVTServiceClient {
 public:
  CVTServiceClient();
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

  // The usage-event sender's state: set while the sender thread runs.
  std::atomic<int> m_bRunning {0};
  std::thread m_senderThread;
  CUrlNodePool m_nodePool;
  CUrlQueue m_urlQueue;
};
