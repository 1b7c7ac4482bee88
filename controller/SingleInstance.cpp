#include "controller/SingleInstance.h"

#include "core/VTMessages.h"
#include "core/XmlAnsi.h"
#include "controller/MainDlg.h"
#include "platform/os/Folders.h"
#include "platform/win/WinUser.h"

#include <tinyxml.h>

QString HandoverFilePath() {
  const QString folder = os::PrivateTempFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("file.xml");
}

bool WriteHandoverFile(const QString& path, const QStringList& files) {
  if (path.isEmpty()) return false;
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "gb2312", "yes"));
  auto* body = new TiXmlElement("body");
  document.LinkEndChild(body);
  for (const QString& file : files) {
    auto* element = new TiXmlElement("file");
    SetXmlAttributeW(element, "name", file);
    body->LinkEndChild(element);
  }
  return SaveXmlDocument(document, path);
}

std::optional<QStringList> ReadHandoverFile(const QString& path) {
  TiXmlDocument document;
  if (path.isEmpty() || !LoadXmlDocument(document, path)) return std::nullopt;
  const TiXmlElement* root = document.RootElement();
  if (!root) return std::nullopt;
  QStringList names;
  for (const TiXmlElement* file = root->FirstChildElement("file"); file; file = file->NextSiblingElement("file"))
    names.append(GetXmlAttributeW(file, "name"));
  return names;
}

void HandOverToRunningPlayer(const QStringList& files) {
  WriteHandoverFile(HandoverFilePath(), files);
  const HWND running = ::FindWindowW(QString(), QString::fromUtf16(CMainDlg::kWindowTitle));
  if (running) {
    // Sent, so the running player has read the file before this start goes on.
    if (!files.isEmpty()) ::SendMessage(running, WM_VT_OPEN_FILES, 0, 0);
    ::BringWindowToTop(running);
    ::SendMessage(running, WM_VT_SHOW_MAIN, 0, 0);
  }
}
