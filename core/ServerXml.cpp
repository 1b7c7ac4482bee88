// "server.xml": named URL templates ("url" elements) and six host lists ("defaulturl1" to
// "defaulturl6"), and the rotation through the sixth list that fills a template.

#include "core/VTConf.h"

#include "core/XmlAnsi.h"

#include <string>

namespace {
constexpr int kAddressList = 5;  // the sixth list: the one the addresses are built from
}

int CVTConf::LoadServerXml(const QString& path) {
  try {
    TiXmlDocument document;
    if (!LoadXmlDocument(document, path)) return -1;
    const TiXmlElement* root = document.RootElement();
    if (!root) return -1;
    for (const TiXmlElement* url = root->FirstChildElement("url"); url; url = url->NextSiblingElement("url"))
      m_mapUrls.insert(GetXmlAttributeW(url, "name"), GetXmlAttributeW(url, "value"));
    for (int k = 0; k < 6; ++k) {
      const std::string listName = "defaulturl" + std::to_string(k + 1);
      const TiXmlElement* list = root->FirstChildElement(listName.c_str());
      if (!list) continue;
      for (const TiXmlElement* host = list->FirstChildElement("name"); host; host = host->NextSiblingElement("name"))
        m_arrDefaultUrls[k].append(GetXmlAttributeW(host, "value"));
    }
    return 0;
  } catch (...) {
    return -1;
  }
}

QString CVTConf::GetServerUrl(const QString& name) {
  const QStringList& hosts = m_arrDefaultUrls[kAddressList];
  if (hosts.isEmpty()) return QString();
  const unsigned turn = m_nUrlCounter[kAddressList].fetch_add(1, std::memory_order_relaxed);
  const QString& host = hosts[static_cast<qsizetype>(turn % static_cast<unsigned>(hosts.size()))];
  // The template is text, never a format: only its first "%s" changes.
  QString address = m_mapUrls.value(name);
  const qsizetype slot = address.indexOf(QStringLiteral("%s"));
  if (slot >= 0) address.replace(slot, 2, host);
  return address;
}
