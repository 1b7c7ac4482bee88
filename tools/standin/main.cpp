// sonvia-standin: runs the stand-in of the online service on 127.0.0.1 until interrupted.
//   --port N         listen on N (default 8090, the address of the default "Info.ini"; 0 = any free port)
//   --port-file F    write the port to F once listening
//   --fixtures DIR   answer from the fixture files in DIR instead of the built-in ones
//   --quiet          do not print each request
//   --update-key F   offer a demo update (version 1.0.1) signed with the publisher's secret key
//                    in F (made by updatesign keygen, kept outside the source tree); the
//                    installation's "Info.ini" needs the matching "UpdateKey"

#include "KeyFile.h"
#include "StandinServer.h"
#include "UpdatePackage.h"
#include "updater/FolderArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A small update: a note in the program folder and a folder archive under "resource\demo".
bool MakeDemoUpdate(standin::UpdatePackage& package) {
  QTemporaryDir folder;
  QFile readme(folder.filePath(QStringLiteral("readme.txt")));
  if (!folder.isValid() || !readme.open(QIODevice::WriteOnly) ||
      readme.write("Sonvia 1.0.1: a demonstration update from the stand-in service.\n") < 0) {
    return false;
  }
  readme.close();
  QByteArray archive;
  if (!CFolderArchive::Pack(folder.path(), archive)) return false;
  package.version = "1.0.1";
  package.entries.push_back({0, "whatsnew.txt", "", "Sonvia 1.0.1\r\n", -1, standin::Signature::Valid, ""});
  package.entries.push_back({2, "demo.pack", "resource\\demo", archive.toStdString(), -1, standin::Signature::Valid, ""});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8090;
  std::string portFile;
  std::string fixtures;
  std::string updateKey;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
    else if (arg == "--port-file" && hasValue) portFile = argv[++i];
    else if (arg == "--fixtures" && hasValue) fixtures = argv[++i];
    else if (arg == "--update-key" && hasValue) updateKey = argv[++i];
    else if (arg == "--quiet") quiet = true;
    else {
      std::fprintf(stderr, "usage: %s [--port N] [--port-file FILE] [--fixtures DIR] [--update-key FILE] [--quiet]\n",
                   argv[0]);
      return 2;
    }
  }

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  standin::StandinServer server(fixtures);
  if (!quiet) {
    server.SetRequestObserver([](const standin::RecordedRequest& request) {
      std::printf("%s %s%s%s\n", request.verb.c_str(), request.path.c_str(), request.method.empty() ? "" : "  m=",
                  request.method.c_str());
      std::fflush(stdout);
    });
  }
  if (server.Start(port) < 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  if (!updateKey.empty()) {
    QByteArray secretKey;
    QString error;
    standin::UpdatePackage package;
    if (!ReadSecretKeyFile(QFile::decodeName(updateKey.c_str()), secretKey, error) || !MakeDemoUpdate(package) ||
        !standin::ServeUpdate(server, package, secretKey.toStdString())) {
      std::fprintf(stderr, "cannot offer the demo update: %s\n", error.isEmpty() ? "no package" : qPrintable(error));
      return 1;
    }
    std::printf("offering update %s at %s\n", package.version.c_str(),
                standin::UpdateListUrl(server.BaseUrl()).c_str());
  }
  if (!portFile.empty()) {
    std::ofstream out(portFile, std::ios::trunc);
    out << server.Port() << '\n';
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", portFile.c_str());
      return 1;
    }
  }
  std::printf("port %d\nlistening on %s\n", server.Port(), server.BaseUrl().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
