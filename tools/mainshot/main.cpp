// mainshot [--size WIDTHxHEIGHT|max] OUTFILE [THEME[:SWITCH] [SONG...]]
//     starts the player's controller with its real windows in a private program folder (the
//     built program folder's skin, resources and default lists; an empty library), waits until
//     the start-up work has ended and renders the main window into the PNG picture OUTFILE,
//     its colour key shown as a checkerboard, then the picture window and the compact bar into
//     OUTFILE with "-picture" and "-compact" before its extension. THEME (0 to 2) is the colour
//     theme it starts in; with SWITCH, the user then picks that theme with its button. SONG
//     files are on the player's command line, so the local list shows them, the first one
//     playing, and the tree's groups are open as after the service's menu arrived. With
//     --size the main window is first sized so (or maximised); the offscreen screen is then
//     as large as it needs (a screen of 1600 x 1000 for max).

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
#include <cstring>

#include "core/UIText.h"
#include "core/VTConf.h"
#include "ShotKit.h"
#include "controller/MainDlg.h"
#include "controller/VelotuneApp.h"
#include "platform/os/Folders.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

namespace {

void PumpFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window's picture with its colour-key pixels over a checkerboard.
QImage Keyed(CWnd& window, COLORREF colourKey = CVelotuneDlg::kColorKey) {
  QImage image = window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(colourKey), GetGValue(colourKey), GetBValue(colourKey));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = ((x / 8 + y / 8) % 2) ? qRgb(200, 200, 200) : qRgb(120, 120, 120);
  }
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path)) return true;
  std::fprintf(stderr, "mainshot: cannot write %s\n", qUtf8Printable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QString size;
  if (argc > 2 && std::strcmp(argv[1], "--size") == 0) {
    size = QString::fromLocal8Bit(argv[2]);
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: mainshot [--size WIDTHxHEIGHT|max] OUTFILE [THEME[:SWITCH] [SONG...]]\n");
    return 2;
  }
  UseOffscreenByDefault();
  QTemporaryDir screenFolder;
  if (!size.isEmpty() && qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    // The offscreen screen is 800 x 800: a window larger than the screen cannot be made.
    const QString config = screenFolder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
      file.write(R"({"screens":[{"name":"shot","x":0,"y":0,"width":1600,"height":1000,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  }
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
  const QStringList themes = QString::fromLocal8Bit(argc > 2 ? argv[2] : "0").split(u':');
  conf->m_nSkin = themes[0].toInt();

  CVelotuneApp player;
  player.m_strAppPath = conf->m_strAppPath;
  player.m_argv = QStringList{QStringLiteral("sonviaplayer")};
  for (int i = 3; i < argc; ++i) player.m_argv << QDir().absoluteFilePath(QString::fromLocal8Bit(argv[i]));
  player.m_argc = static_cast<int>(player.m_argv.size());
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
  CVelotuneDlg& main = views->Main();
  if (argc > 3) views->ToggleTreeGroups();
  if (themes.size() > 1) {
    main.SendMessage(WM_COMMAND, CVelotuneDlg::kIdThemeBlue + themes[1].toUInt(), 0);
    PumpFor(1500);
  }
  if (size == QStringLiteral("max")) {
    main.ShowWindow(SW_SHOWMAXIMIZED);
    PumpFor(1000);
  } else if (!size.isEmpty()) {
    const QStringList sides = size.split(u'x');
    main.SetWindowPos(nullptr, 0, 0, sides.value(0).toInt(), sides.value(1).toInt(), SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(1000);
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString stem = out.left(out.lastIndexOf(u'.'));
  bool saved = Save(Keyed(main), out);
  main.OnPictureMode();
  PumpFor(1000);
  saved = Save(Keyed(views->Picture(), CViewDlg::kColorKey), stem + QStringLiteral("-picture.png")) && saved;
  main.OnCompactMode();
  PumpFor(1000);
  saved = Save(Keyed(*views->Picture().m_pMiniDlg, CViewMiniDlg::kColorKey), stem + QStringLiteral("-compact.png")) && saved;
  controller->ExitPlayer();
  QElapsedTimer wait;
  wait.start();
  while (!controller->ExitFinished() && wait.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  controller.reset();
  RegisterControllerViews(nullptr);
  return saved ? 0 : 1;
}
