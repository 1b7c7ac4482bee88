// mainshot OUTFILE [THEME]
//     starts the player's controller with its real windows in a private program folder (the
//     built program folder's skin, resources and default lists; an empty library), waits until
//     the start-up work has ended and renders the main window into the PNG picture OUTFILE,
//     its colour key shown as a checkerboard. THEME (0 to 2) is the colour theme it starts in.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "core/UIText.h"
#include "core/VTConf.h"
#include "ShotKit.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "platform/os/Folders.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"

namespace {

void PumpFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window's picture with its colour-key pixels over a checkerboard.
QImage Keyed(CWnd& window) {
  QImage image = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(CVelotuneDlg::kColorKey), GetGValue(CVelotuneDlg::kColorKey),
                        GetBValue(CVelotuneDlg::kColorKey));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = ((x / 8 + y / 8) % 2) ? qRgb(200, 200, 200) : qRgb(120, 120, 120);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mainshot OUTFILE [THEME]\n");
    return 2;
  }
  UseOffscreenByDefault();
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  SelectUIText(936);

  // A program folder of its own, so that the built one's library stays as it is.
  const QString built = QStringLiteral(SONVIA_PROGRAM_DIR "/");
  const QString program = home.path() + QStringLiteral("/program/");
  QDir().mkpath(program + QStringLiteral("data"));
  for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("filtermap.xml"), QStringLiteral("server.xml")})
    QFile::copy(built + QStringLiteral("data/") + name, program + QStringLiteral("data/") + name);
  for (const QString& folder : {QStringLiteral("skin"), QStringLiteral("resource")})
    QFile::link(built + folder, program + folder);
  os::SetProgramFolderOverride(program);
  CVTConf* conf = CVTConf::GetInstance();
  conf->InitFolders(program);
  // As after the first run: no first-run dialog and no start-up scan of the drives.
  conf->m_nSearch = 2;
  conf->m_nShowSearch = 0;
  conf->m_nSkin = argc > 2 ? std::atoi(argv[2]) : 0;

  CVelotuneApp player;
  player.m_strAppPath = conf->m_strAppPath;
  player.m_argv = QStringList{QStringLiteral("sonviaplayer")};
  player.m_argc = 1;
  CPlayerViews* views = nullptr;
  RegisterControllerViews([&views](CMainDlg& controller) {
    auto made = std::make_unique<CPlayerViews>(controller);
    views = made.get();
    return made;
  });
  auto controller = std::make_unique<CMainDlg>(player);
  if (!controller->Create(CMainDlg::IDD) || !views || !views->Main().m_hWnd) {
    std::fprintf(stderr, "mainshot: the main window could not be made\n");
    return 1;
  }
  PumpFor(3000);
  const bool saved = Keyed(views->Main()).save(QString::fromLocal8Bit(argv[1]));
  if (!saved) std::fprintf(stderr, "mainshot: cannot write %s\n", argv[1]);
  controller->ExitPlayer();
  QElapsedTimer wait;
  wait.start();
  while (!controller->ExitFinished() && wait.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  controller.reset();
  RegisterControllerViews(nullptr);
  return saved ? 0 : 1;
}
