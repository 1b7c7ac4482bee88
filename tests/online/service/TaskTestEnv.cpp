/*
 * Extends the service fixture with a media library, databases, a recorder for task reports and a
 * recorded controller window, and makes songs on demand. The recorder takes one lock for each
 * call, as tasks may report from their own threads. Params, Fields and DeclaredEncoding parse the
 * XML in a captured request's value field, so a test can compare what was sent without handling
 * the raw text.
 */
#include "TaskTestEnv.h"

#include "common/WidgetTestApp.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <QCoreApplication>
#include <tinyxml.h>

namespace {

// Exists for the side effect of its initializer, which registers the application during static
// initialization, before any test runs.
[[maybe_unused]] const bool g_app = RegisterWidgetTestApp("test_online_tasks");

}  // namespace

void RecordingTaskReport::PostCoverReady(IMedia* song, int fetched) {
  std::lock_guard<std::mutex> hold(lock);
  coversReady.emplace_back(song, fetched);
}

void RecordingTaskReport::PostLyricsNotFound(const QString& idleText) {
  std::lock_guard<std::mutex> hold(lock);
  lyricsNotFound.push_back(idleText);
}

void RecordingTaskReport::PostSongRating(IMedia* song, int star) {
  std::lock_guard<std::mutex> hold(lock);
  ratings.emplace_back(song, star);
}

// Each box is recorded, answered or not. Answers are used up one per call in the order given to
// Answer; when none is left the box counts as not shown.
int RecordingTaskReport::ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                                    TaskBoxButtons buttons) {
  std::lock_guard<std::mutex> hold(lock);
  boxes.push_back({owner, text, caption, buttons});
  if (m_answers.empty()) return kBoxNotShown;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

// Returns to the caller, so in a test the code after this call still runs.
void RecordingTaskReport::EndProcessNow(int exitCode) {
  std::lock_guard<std::mutex> hold(lock);
  exitCodes.push_back(exitCode);
}

void RecordingTaskReport::Answer(std::initializer_list<int> answers) {
  std::lock_guard<std::mutex> hold(lock);
  // Replaces answers left over from an earlier call instead of adding to them.
  m_answers.assign(answers);
}

void TaskTest::SetUp() {
  ServiceTest::SetUp();
  CVTConf& conf = *CVTConf::GetInstance();
  // Closed first, so that the databases are opened anew now that ServiceTest::SetUp has set
  // m_strDataPath to this test's home.
  conf.CloseDatabases();
  conf.OpenDatabases();
  m_library = std::make_unique<CVTMediaData>();
  CVTTaskHost::SetLibrary(m_library.get());
  CVTTaskHost::SetReport(m_tasks);
  m_controller = std::make_unique<win::test::MessageRecorder>();
  // LyricsReady reads every recorded message as a lyrics message, so the others are kept out here.
  m_controller->Only({WM_VT_LYRICS_READY});
  CVTTaskHost::SetControllerWindow(m_controller->Hwnd());
}

void TaskTest::TearDown() {
  // The base runs first because it joins the service threads, which may use the window, report and
  // library until then.
  ServiceTest::TearDown();
  CVTTaskHost::SetControllerWindow(nullptr);
  m_controller.reset();
  CVTTaskHost::SetReport(nullptr);
  CVTTaskHost::SetLibrary(nullptr);
  // Only songs whose reference the fixture still holds are in this list; LibrarySong takes out
  // those the library accepted.
  for (IMedia* song : m_songs) song->Release();
  CVTConf::GetInstance()->CloseDatabases();
  m_library.reset();
}

IMedia* TaskTest::NewSong(const QString& title, const QString& artist) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Song = title;
  record->Artist = artist;
  record->Album = QStringLiteral("专辑");
  record->LSrc = m_home.Path() + QStringLiteral("music/") + title + QStringLiteral(".mp3");
  record->Gid = QStringLiteral("gid-") + title;
  song->Attach(record, nullptr);
  m_songs.push_back(song);
  return song;
}

IMedia* TaskTest::LibrarySong(const QString& title, const QString& artist) {
  IMedia* song = NewSong(title, artist);
  // The library keeps the creator's reference.
  if (m_library->AddMedia(song) == 1) m_songs.pop_back();
  else ADD_FAILURE() << "not filed";
  return song;
}

namespace {

bool ParseValue(const standin::RecordedRequest& request, TiXmlDocument& document) {
  // Naming the encoding keeps TinyXML from choosing one by the document's declaration. An empty
  // value field has no root element and gives false, which the callers turn into an empty result.
  document.Parse(request.Field("value").c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error() && document.RootElement();
}

}  // namespace

std::map<std::string, std::string> TaskTest::Params(const standin::RecordedRequest& request) {
  std::map<std::string, std::string> params;
  TiXmlDocument document;
  if (!ParseValue(request, document)) return params;
  // A document without an info element gives an empty map, and of two params with the same name
  // the later one stays.
  const TiXmlElement* info = document.RootElement()->FirstChildElement("info");
  for (const TiXmlElement* param = info ? info->FirstChildElement("param") : nullptr; param;
       param = param->NextSiblingElement("param")) {
    params[param->Attribute("name")] = param->Attribute("value");
  }
  return params;
}

std::vector<std::pair<std::string, std::string>> TaskTest::Fields(const standin::RecordedRequest& request) {
  std::vector<std::pair<std::string, std::string>> fields;
  TiXmlDocument document;
  if (!ParseValue(request, document)) return fields;
  for (const TiXmlElement* field = document.RootElement()->FirstChildElement(); field;
       field = field->NextSiblingElement()) {
    // GetText returns null for an element without text, such as an empty string field, and that is
    // recorded as "". The list of pairs keeps document order and repeated names.
    fields.emplace_back(field->Value(), field->GetText() ? field->GetText() : "");
  }
  return fields;
}

std::string TaskTest::DeclaredEncoding(const standin::RecordedRequest& request) {
  TiXmlDocument document;
  if (!ParseValue(request, document)) return {};
  // Only the first node is looked at, where XML requires the declaration to stand; without one the
  // result is empty.
  const TiXmlDeclaration* declaration = document.FirstChild() ? document.FirstChild()->ToDeclaration() : nullptr;
  return declaration ? declaration->Encoding() : std::string();
}

std::vector<IMedia*> TaskTest::LyricsReady() {
  // Messages still waiting in the queue have not reached the recorder yet, so the queue is run
  // before the record is read.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  std::vector<IMedia*> songs;
  for (const win::test::RecordedMessage& message : m_controller->Messages()) {
    // Every lyrics message must carry 1 in wParam and must have been posted, not sent; lParam
    // holds the song's pointer.
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_TRUE(message.posted);
    songs.push_back(reinterpret_cast<IMedia*>(message.lParam));
  }
  return songs;
}
