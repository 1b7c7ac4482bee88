// updaterun: runs an update the way the updater's window does, on the console: fetches the
// list, downloads every entry, closes the player, installs and records the version. Questions
// are asked on the terminal (an answer that is not "y" or "r" counts as No or Cancel).
//   updaterun [--folder PROGRAM_FOLDER] LIST_ADDRESS
// Without --folder the program folder is this harness's own folder.

#include "platform/os/Folders.h"
#include "updater/UpdateEngine.h"
#include "updater/UpdateMessages.h"
#include "updater/UpdatePrompt.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

class ConsolePrompt : public IUpdatePrompt {
 public:
  PromptAnswer Ask(const QString& text, PromptButtons buttons) override {
    std::lock_guard<std::mutex> hold(m_lock);
    std::printf("[box] %s\n", qPrintable(text));
    if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    std::printf(buttons == PromptButtons::YesNo ? "  (y/n) " : "  (r = retry / c = cancel) ");
    std::fflush(stdout);
    std::string answer;
    std::getline(std::cin, answer);
    if (buttons == PromptButtons::YesNo) return answer == "y" ? PromptAnswer::Yes : PromptAnswer::No;
    return answer == "r" ? PromptAnswer::Retry : PromptAnswer::Cancel;
  }

 private:
  std::mutex m_lock;
};

void PrintLog(CUpdateEngine& engine) {
  for (QString line = engine.TakeLogLine(); !line.isEmpty(); line = engine.TakeLogLine()) {
    std::printf("%s\n", qPrintable(line));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int next = 1;
  if (argc == 4 && std::strcmp(argv[1], "--folder") == 0) {
    os::SetProgramFolderOverride(QFile::decodeName(argv[2]));
    next = 3;
  }
  if (argc != next + 1) {
    std::fprintf(stderr, "usage: updaterun [--folder PROGRAM_FOLDER] LIST_ADDRESS\n");
    return 2;
  }
  ConsolePrompt prompt;
  CUpdateEngine engine(prompt);
  std::atomic<bool> finished {false};
  engine.SetNotifyWindow([&](std::uint32_t message) { finished = finished || message == WM_UPDATE_FINISHED; });
  engine.SetListUrl(QString::fromLocal8Bit(argv[next]));
  std::printf("program folder %s, installed version %s\n", qPrintable(engine.Folder()),
              qPrintable(engine.GetCurVersion()));
  if (!engine.FetchUpdateList()) {
    std::printf("the update list could not be fetched (the folder \"update\" must exist)\n");
    return 1;
  }
  std::printf("version %s, %zu entries, %u bytes\n", engine.Record().VersionBytes().constData(),
              engine.Files().size(), engine.TotalBytes());
  if (!engine.StartWorker()) return 1;
  while (!engine.WaitForWorker(200)) PrintLog(engine);
  PrintLog(engine);
  return finished ? 0 : 1;
}
