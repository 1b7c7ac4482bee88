#include "UrlRecorder.h"

#include <QDesktopServices>

namespace viewstest {

UrlRecorder::UrlRecorder() {
  for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

UrlRecorder::~UrlRecorder() {
  for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

}  // namespace viewstest
