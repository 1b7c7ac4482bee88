#pragma once
// One upload of a local song to the user's space on the service, and the result codes an
// upload ends with (passed to the page as the last argument of "OnStateChange").

#include <QString>
#include <atomic>

class CVTUploadManager;

// The result codes of an upload. Any other number is the service's own answer to an upload
// that went through (0 for "uploaded").
inline constexpr int kUploadDone = 0;
inline constexpr int kUploadNoFile = 1;         // the file cannot be opened, or it is empty
inline constexpr int kUploadCancelled = 2;
inline constexpr int kUploadNoSession = 3;      // no request handle, or no thread to run it
inline constexpr int kUploadNoConnection = 4;   // the upload server cannot be reached
inline constexpr int kUploadNotOpened = 5;      // the upload request could not be set up
inline constexpr int kUploadNotStarted = 6;     // the upload request failed before the body
inline constexpr int kUploadBadAddress = 7;     // the upload address cannot be parsed
inline constexpr int kUploadNoAnswer = 8;       // the service's answer could not be read
inline constexpr int kUploadReadFailed = 10;    // the file could not be measured or read
inline constexpr int kUploadNoSpace = -12;      // larger than the space the service reports free

struct UploadTask {
  int nIndex = -1;  // the song's index in the page's shown list
  // The percentage sent while the upload runs, then its result code. Written by the upload
  // thread, read by the user-interface thread.
  std::atomic<int> nProgress {0};
  QString strLocalPath;  // the song file (LSrc)
  QString strUploadUrl;  // the whole upload address with its query
  QString strAlbum;
  QString strGid;        // the task's key in the queue and the page's name for it
  CVTUploadManager* pOwner = nullptr;  // set by CVTUploadManager::Enqueue
  // 1 = stop requested. Written by the user-interface thread, read by the upload thread.
  std::atomic<int> bCancel {0};
};
