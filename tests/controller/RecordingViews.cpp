#include "RecordingViews.h"

#include <cstdio>

void RecordingViews::Record(const QString& call) {
  calls << call;
  if (!m_print) return;
  std::printf("%s\n", qUtf8Printable(call));
  std::fflush(stdout);
}

void RecordingViews::SelectTreeEntry(const DirectUIPath& path) {
  Record(QStringLiteral("Select %1 %2 %3").arg(path.nGroup).arg(path.nItem).arg(path.nSubItem));
  CHeadlessViews::SelectTreeEntry(path);
}

void RecordingViews::RevealSong(int row, bool startRow) {
  Record(QStringLiteral("Reveal %1%2").arg(row).arg(startRow ? QStringLiteral(" start") : QString()));
  CHeadlessViews::RevealSong(row, startRow);
}

void RecordingViews::RunPlayCommand() {
  Record(QStringLiteral("Play"));
  CHeadlessViews::RunPlayCommand();
}

void RecordingViews::SetTrayTip(const QString& tip) { Record(QStringLiteral("Tip ") + tip); }

void RecordingViews::ShowScanNotice(bool show) { Record(QStringLiteral("Notice %1").arg(show ? 1 : 0)); }

void RecordingViews::RunFirstSearchDialog() { Record(QStringLiteral("FirstSearch")); }

void RecordingViews::RunAddMusicDoneDialog(int added) { Record(QStringLiteral("AddMusicDone %1").arg(added)); }
