// sonvia-standin: runs the stand-in of the online service on 127.0.0.1 until interrupted.
//   --port N         listen on N (default 8090, the address of the default "Info.ini"; 0 = any free port)
//   --port-file F    write the port to F once listening
//   --fixtures DIR   answer from the fixture files in DIR instead of the built-in ones
//   --quiet          do not print each request

#include "StandinServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  int port = 8090;
  std::string portFile;
  std::string fixtures;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
    else if (arg == "--port-file" && hasValue) portFile = argv[++i];
    else if (arg == "--fixtures" && hasValue) fixtures = argv[++i];
    else if (arg == "--quiet") quiet = true;
    else {
      std::fprintf(stderr, "usage: %s [--port N] [--port-file FILE] [--fixtures DIR] [--quiet]\n", argv[0]);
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
