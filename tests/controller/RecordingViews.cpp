#include "RecordingViews.h"

#include "platform/win/AfxWin.h"

#include <QTimer>
#include <cstdio>

int RecordingViews::ShowMessageBox(TaskBoxOwner owner, const QString& text, const QString& caption,
                                   TaskBoxButtons buttons) {
  Record(QStringLiteral("MessageBox ") + text);
  if (onMessageBox) onMessageBox(m_owner, text);
  return CHeadlessViews::ShowMessageBox(owner, text, caption, buttons);
}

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

void RecordingViews::RunFirstSearchDialog() {
  Record(QStringLiteral("FirstSearch"));
  const QString kind = qEnvironmentVariable("SONVIA_TEST_MODAL");
  if (kind.isEmpty()) return;
  QTimer::singleShot(0, [this, kind] { Record(QStringLiteral("Modal ") + kind); });
  Record(QStringLiteral("Answer %1").arg(RunModal(kind)));
}

int RecordingViews::RunModal(const QString& kind) {
  if (kind == QLatin1String("messagebox")) return ::MessageBox(nullptr, QStringLiteral("Update?"), QStringLiteral("Test"), MB_YESNO);
  if (kind == QLatin1String("menu")) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 7, QStringLiteral("Item"));
    const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr);
    menu.DestroyMenu();
    return chosen;
  }
  if (kind == QLatin1String("filepicker")) {
    CFileDialog dialog(TRUE);
    return static_cast<int>(dialog.DoModal());
  }
  if (kind == QLatin1String("folderpicker")) {
    BROWSEINFO info;
    LPITEMIDLIST chosen = ::SHBrowseForFolder(&info);
    ::CoTaskMemFree(chosen);
    return chosen ? 1 : 0;
  }
  if (kind == QLatin1String("window") || kind == QLatin1String("window+messagebox")) {
    CWnd window;
    window.CreateEx(0, QString(), QStringLiteral("Modal"), WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0);
    if (kind.endsWith(QLatin1String("messagebox"))) {
      // The box opens over the window from inside the window's loop.
      QTimer::singleShot(0, [this] { Record(QStringLiteral("Inner %1").arg(RunModal(QStringLiteral("messagebox")))); });
    }
    const int result = window.RunModalLoop(0);
    window.DestroyWindow();
    return result;
  }
  return -1;
}

void RecordingViews::RunAddMusicDoneDialog(int added) { Record(QStringLiteral("AddMusicDone %1").arg(added)); }
