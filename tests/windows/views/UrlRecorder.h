#pragma once
// Takes the desktop's handling of web addresses while it exists and records what would open.

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace viewstest {

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QStringList urls;

 public Q_SLOTS:
  void Open(const QUrl& url) { urls << url.toString(); }
};

}  // namespace viewstest
