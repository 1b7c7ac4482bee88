#include "media/ScanExclusions.h"

#include "core/XmlAnsi.h"

#include <tinyxml.h>

CScanExclusions g_scanExclusions;

bool CScanExclusions::Load(const QString& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path)) return false;
  QStringList patterns;
  if (const TiXmlElement* root = document.RootElement()) {
    for (const TiXmlElement* type = root->FirstChildElement("type"); type; type = type->NextSiblingElement("type"))
      patterns << GetXmlAttributeW(type, "name");
  }
  SetPatterns(patterns);
  return true;
}

QStringList CScanExclusions::Patterns() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_patterns;
}

void CScanExclusions::SetPatterns(const QStringList& patterns) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_patterns = patterns;
}

bool IsExcludedFolderName(QStringView name, const QStringList& patterns) {
  for (const QString& pattern : patterns) {
    // An empty pattern would be contained in every name and stop every scan at its base folder.
    if (!pattern.isEmpty() && name.contains(pattern, Qt::CaseSensitive)) return true;
  }
  return false;
}
