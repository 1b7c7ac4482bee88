/*
 * Parses arbitrary bytes as an update list in two ways: from disk through the update engine, and
 * from memory through the summary reader. One engine serves the whole process, so it is reset
 * before each parse. Prompts get a negative answer, so none waits for a user.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/UpdateListReader.h"
#include "platform/os/Folders.h"
#include "updater/UpdateEngine.h"

#include <QDir>

namespace {

class NobodyAnswers : public IUpdatePrompt {
 public:
  PromptAnswer Ask(const QString&, PromptButtons buttons) override { return NegativeAnswer(buttons); }
};

CUpdateEngine& Engine() {
  static NobodyAnswers prompt;
  // Runs once: the download folder must exist before the first list is written into it, and the
  // program folder is set before the engine is made.
  static CUpdateEngine* engine = [] {
    const QString program = fuzz::Folder() + QStringLiteral("program");
    QDir().mkpath(program + u'/' + QString::fromUtf16(kDownloadFolderName));
    os::SetProgramFolderOverride(program);
    return new CUpdateEngine(prompt);  // lives as long as the process
  }();
  return *engine;
}

}  // namespace

int FuzzUpdateList(const uint8_t* data, size_t size) {
  CUpdateEngine& engine = Engine();
  const QString program = fuzz::Folder() + QStringLiteral("program");
  fuzz::WriteInput(QStringLiteral("program/") + QString::fromUtf16(kDownloadFolderName) + QStringLiteral("/Update.txt"),
                   data, size);
  engine.Reset();
  fuzz::Require(engine.ParseUpdateList() == 1, "a list that is there is read");
  // The last line may lack a newline, hence the one added: "a\nb" allows two entries.
  const qsizetype lines = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).count('\n') + 1;
  fuzz::Require(static_cast<qsizetype>(engine.Files().size()) <= lines, "a list holds at most one entry a line");
  UpdateSite site;
  site.programFolder = program;
  for (const auto& entry : engine.Files()) {
    if (!entry->HasContainedPaths()) continue;
    // The slash matters: without it a sibling such as "program2" would pass as contained.
    fuzz::Require(entry->GetTargetPath(site).startsWith(program + u'/'), "a contained entry stays in the program folder");
  }
  // What the player reads of a list before it offers it.
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const UpdateListSummary summary = SummarizeUpdateList(bytes);
  fuzz::Require(summary.version.size() <= bytes.size(), "the version is a part of the list");
  return 0;
}
