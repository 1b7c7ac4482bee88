#pragma once
// The requests of a song upload: a POST without body (the free-space query) and a POST of a
// file's bytes, handed to the connection in small pieces so that the caller can follow the
// transfer and stop it between two pieces. Used by the upload threads; each call runs on the
// calling thread, shares nothing and ends at once while transfers are aborted
// (HttpLimits.h). Connecting is bounded by HttpLimits::connectTimeoutMs; the POST without body
// by postTimeoutMs as a whole; the body upload has no overall limit, since a large file on a
// slow line takes long, but ends when nothing moves for postTimeoutMs.

#include <QByteArray>
#include "online/http/HttpUrl.h"

#include <QString>
#include <functional>

enum class UploadPostResult {
  Answered,      // a reply with a status below 400 arrived; `answer` holds its first bytes
  NoSession,     // no request handle could be made
  NotOpened,     // the request could not be set up
  NoConnection,  // the server could not be reached, or not over a trusted TLS connection
  NotStarted,    // the transfer failed before any body byte was handed over
  BrokenOff,     // the transfer failed later, or the reply did not arrive whole
  Refused,       // the server answered with a status of 400 or more
  Cancelled,     // UploadBody::cancelled asked for the stop
};

struct UploadBody {
  // The whole body; empty for a request without body.
  QByteArray bytes;
  // The most bytes handed to the connection at once.
  int pieceBytes = 1024;
  // Asked before every piece and while the transfer waits; true stops the transfer.
  std::function<bool()> cancelled;
  // Told the count of body bytes handed over so far, after every piece.
  std::function<void(qint64)> sent;
};

// POSTs to the address (as HttpRequestUrl sends it; over TLS for "https://") with the
// User-Agent `agent`, no Content-Type, and Content-Length the body's size. On Answered,
// `answer` holds at most `maxAnswerBytes` of the reply body (the rest is read and dropped).
UploadPostResult PostUploadRequest(const HttpAddress& address, const QByteArray& agent,
                                   const UploadBody& body, QByteArray& answer, int maxAnswerBytes);
