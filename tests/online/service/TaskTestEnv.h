#pragma once
// The song tasks' and the update check's surroundings: the stand-in service (ServiceTest), a
// library with its databases in the private data folder, a window standing for the controller's
// that records the messages posted to it, and a report that records what the tasks hand to the
// user-interface side and answers their message boxes from a script. The suite runs in a
// QApplication of its own.

#include "ServiceTestEnv.h"
#include "media/VTMediaData.h"
#include "online/service/TaskHost.h"
#include "platform/win/MessageRecorder.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordingTaskReport : public IVTTaskReport {
 public:
  struct Box {
    TaskBoxOwner owner;
    QString text;
    QString caption;
    TaskBoxButtons buttons;
  };

  void PostCoverReady(IMedia* song, int fetched) override;
  void PostLyricsNotFound(const QString& idleText) override;
  void PostSongRating(IMedia* song, int star) override;
  int ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                     TaskBoxButtons buttons) override;
  void EndProcessNow(int exitCode) override;

  // The answers of the next boxes, in order; a box beyond them is answered kBoxNotShown.
  void Answer(std::initializer_list<int> answers);

  std::mutex lock;
  std::vector<std::pair<IMedia*, int>> coversReady;
  std::vector<QString> lyricsNotFound;
  std::vector<std::pair<IMedia*, int>> ratings;
  std::vector<Box> boxes;
  std::vector<int> exitCodes;

 private:
  std::deque<int> m_answers;
};

class TaskTest : public ServiceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A song item with a record (one reference, the test's; released at the end of the test).
  IMedia* NewSong(const QString& title, const QString& artist = QStringLiteral("歌手"));
  // The same, filed in the library, which keeps the reference.
  IMedia* LibrarySong(const QString& title, const QString& artist = QStringLiteral("歌手"));

  // The "param" elements of a "request" document the service received, by name (UTF-8).
  static std::map<std::string, std::string> Params(const standin::RecordedRequest& request);
  // The children of an "o" document's root as name and text, in order.
  static std::vector<std::pair<std::string, std::string>> Fields(const standin::RecordedRequest& request);
  // The declaration's encoding of a received document.
  static std::string DeclaredEncoding(const standin::RecordedRequest& request);

  // The songs of the WM_VT_LYRICS_READY messages the controller's window has received, once
  // the messages posted so far are delivered.
  std::vector<IMedia*> LyricsReady();

  std::shared_ptr<RecordingTaskReport> m_tasks = std::make_shared<RecordingTaskReport>();
  std::unique_ptr<CVTMediaData> m_library;
  std::unique_ptr<win::test::MessageRecorder> m_controller;
  std::vector<IMedia*> m_songs;
};
