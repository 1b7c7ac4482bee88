#pragma once
// The stand-in service for a benchmark's program folder, so that the player's pages show as a
// user's show the service's: started on a free port, which the folder's "server.xml" and
// "Info.ini" are pointed at. Stopped when destroyed.

#include <QProcess>
#include <QString>

class ServiceStandin {
 public:
  // `program`: a program folder made by MakeProgramFolder; `work`: a private folder.
  ServiceStandin(const QString& program, const QString& work);
  ~ServiceStandin();
  ServiceStandin(const ServiceStandin&) = delete;
  ServiceStandin& operator=(const ServiceStandin&) = delete;

  bool Ready() const { return m_port > 0; }

 private:
  QProcess m_process;
  int m_port = 0;
};
