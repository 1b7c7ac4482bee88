// "Config.xml": one "config" element under the root, every setting an attribute of it in a
// fixed order, the two folder lists as its child elements; texts in the ANSI code page.

#include "core/UnsavedChanges.h"
#include "core/VTConf.h"

#include "core/XmlAnsi.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

namespace {

// One attribute of "config": either a text field or an int (reached through a function,
// since some ints live inside records).
struct ConfigAttribute {
  const char* name;
  QString CVTConf::*text;
  int& (*number)(CVTConf&);
};

#define TEXT_ATTRIBUTE(name, field) {name, &CVTConf::field, nullptr}
#define INT_ATTRIBUTE(name, expr) {name, nullptr, [](CVTConf& c) -> int& { return c.expr; }}

// In the order in which they are written; "ver" is written but never read back, and
// "curlist" comes after "selectnode", so its value wins on reading.
const ConfigAttribute kLeadingAttributes[] = {
    TEXT_ATTRIBUTE("ver", m_strVersion),
    TEXT_ATTRIBUTE("clientid", m_strClientId),
    TEXT_ATTRIBUTE("selectnode", m_strSelectNode),
    INT_ATTRIBUTE("volume", m_nVolume),
    INT_ATTRIBUTE("search", m_nSearch),
    INT_ATTRIBUTE("showsearch", m_nShowSearch),
    INT_ATTRIBUTE("rolltype", m_nRollType),
    INT_ATTRIBUTE("AppearanceStyle", m_nAppearanceStyle),
    INT_ATTRIBUTE("ColorConfig", m_nColorConfig),
    INT_ATTRIBUTE("FontSize", m_nFontSize),
    INT_ATTRIBUTE("ColorScheme", m_nColorScheme),
    INT_ATTRIBUTE("curmedia", m_nCurMedia),
    INT_ATTRIBUTE("group", m_treeSel.nGroup),
    INT_ATTRIBUTE("item", m_treeSel.nItem),
    INT_ATTRIBUTE("subitem", m_treeSel.nSubItem),
    TEXT_ATTRIBUTE("nodename", m_strNodeName),
    TEXT_ATTRIBUTE("curlist", m_strSelectNode),
    TEXT_ATTRIBUTE("email", m_strEmail),
    TEXT_ATTRIBUTE("exittime", m_strExitTime),
    INT_ATTRIBUTE("newnum", m_nNewNum),
    INT_ATTRIBUTE("skin", m_nSkin),
    INT_ATTRIBUTE("dlgstate", m_nDlgState),
    TEXT_ATTRIBUTE("acc", m_strAcc),
    INT_ATTRIBUTE("eqmode", m_nEqMode),
    INT_ATTRIBUTE("mainx", m_ptMain.rx()),
    INT_ATTRIBUTE("mainy", m_ptMain.ry()),
    INT_ATTRIBUTE("minix", m_ptMini.rx()),
    INT_ATTRIBUTE("miniy", m_ptMini.ry()),
    INT_ATTRIBUTE("lrcleft", m_rcLyricsWnd.left),
    INT_ATTRIBUTE("lrctop", m_rcLyricsWnd.top),
    INT_ATTRIBUTE("lrcright", m_rcLyricsWnd.right),
    INT_ATTRIBUTE("lrcbottom", m_rcLyricsWnd.bottom),
    TEXT_ATTRIBUTE("fontname", m_strFontName),
    INT_ATTRIBUTE("lrcx", m_ptLyrics.rx()),
    INT_ATTRIBUTE("lrcy", m_ptLyrics.ry()),
    TEXT_ATTRIBUTE("lrcpath", m_strLrcPath),
    INT_ATTRIBUTE("autoreply", m_nAutoReply),
    INT_ATTRIBUTE("themeid", m_nThemeId),
    INT_ATTRIBUTE("themetype", m_nThemeType),
    INT_ATTRIBUTE("picfolder", m_nPicFolder),
    INT_ATTRIBUTE("piceffect", m_nPicEffect),
    INT_ATTRIBUTE("stoptheme", m_nStopTheme),
    INT_ATTRIBUTE("picbig", m_nPicBig),
    INT_ATTRIBUTE("lrcinpic", m_nLrcInPic),
    INT_ATTRIBUTE("showaddnetmsg", m_nShowAddNetMsg),
    INT_ATTRIBUTE("autoaddmusic", m_nAutoAddMusic),
    INT_ATTRIBUTE("showexportmsg", m_nShowExportMsg),
    INT_ATTRIBUTE("showaddmusicdone", m_nShowAddMusicDone),
    TEXT_ATTRIBUTE("mac", m_strMac),
};
// Set after the child elements are appended (attributes still print before children).
const ConfigAttribute kTrailingAttributes[] = {
    TEXT_ATTRIBUTE("tpid", m_strTpid),
    TEXT_ATTRIBUTE("SearchPath", m_strSearchPath),
    TEXT_ATTRIBUTE("macuserid", m_strMacUserId),
};
const ConfigAttribute kUserType = INT_ATTRIBUTE("usertype", m_nUserType);  // read, never written

#undef TEXT_ATTRIBUTE
#undef INT_ATTRIBUTE

constexpr int kMaxAutoScanPaths = 10;

void WriteAttribute(TiXmlElement* config, CVTConf& conf, const ConfigAttribute& attribute) {
  if (attribute.text) SetXmlAttributeW(config, attribute.name, conf.*attribute.text);
  else config->SetAttribute(attribute.name, attribute.number(conf));
}

// An attribute the file lacks (an older or hand-made file) keeps the value the field has: a
// missing play mode or font size read as 0 would stop playback after each song or hide the
// desktop lyrics.
void ReadAttribute(const TiXmlElement* config, CVTConf& conf, const ConfigAttribute& attribute) {
  if (!config->Attribute(attribute.name)) return;
  if (attribute.text) conf.*attribute.text = GetXmlAttributeW(config, attribute.name);
  else attribute.number(conf) = GetXmlAttributeInt(config, attribute.name);
}

// The lists are stored last entry first; `count` entries from the front are stored.
void WriteList(TiXmlElement* config, const char* name, const QStringList& entries, qsizetype count) {
  for (qsizetype i = count - 1; i >= 0; --i) {
    TiXmlElement child(name);
    SetXmlAttributeW(&child, "value", entries[i]);
    config->InsertEndChild(child);
  }
}

// Reads a list back into the order it had before it was stored, after the entries already held.
void ReadList(const TiXmlElement* config, const char* name, QStringList& entries) {
  QStringList stored;
  for (const TiXmlElement* child = config->FirstChildElement(name); child; child = child->NextSiblingElement(name))
    stored.prepend(GetXmlAttributeW(child, "value"));
  entries += stored;
}

// A read-only data folder would refuse the next save; make it writable for its owner again.
void ClearReadOnlyFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir() || (info.permissions() & QFileDevice::WriteOwner)) return;
  QFile::setPermissions(folder, info.permissions() | QFileDevice::WriteOwner);
}

}  // namespace

int CVTConf::SaveConfig() {
  try {
    std::lock_guard lock(m_lock);
    if (m_strVersion.isEmpty()) m_strVersion = QStringLiteral("1.0");
    if (m_strMacUserId.isEmpty()) m_strMacUserId = m_strUserId;

    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "GBK", ""));
    TiXmlElement config("config");
    for (const ConfigAttribute& attribute : kLeadingAttributes) WriteAttribute(&config, *this, attribute);
    WriteList(&config, "picfolder", m_arrPicFolders, m_arrPicFolders.size());
    WriteList(&config, "autoscanpath", m_arrAutoScanPaths, std::min<qsizetype>(m_arrAutoScanPaths.size(), kMaxAutoScanPaths));
    for (const ConfigAttribute& attribute : kTrailingAttributes) WriteAttribute(&config, *this, attribute);
    TiXmlElement root("root");
    root.InsertEndChild(config);
    document.InsertEndChild(root);
    const QString path = m_strDataPath + QStringLiteral("Config.xml");
    const bool saved = SaveXmlDocument(document, path);
    NoteSaveResult(saved, path);
    return saved ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

void CVTConf::NoteSaveResult(bool saved, const QString& path) {
  if (saved) CUnsavedChanges::Instance().Saved(UnsavedKind::Settings);
  else CUnsavedChanges::Instance().Failed(UnsavedKind::Settings, WriteFailureOf(path));
}

int CVTConf::LoadConfig(const QString& folder) {
  try {
    std::lock_guard lock(m_lock);
    ClearReadOnlyFolder(m_strDataPath);
    TiXmlDocument document;
    if (!LoadXmlDocument(document, folder + QStringLiteral("Config.xml"))) return -1;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* config = root ? root->FirstChildElement("config") : nullptr;
    if (!config) return -1;

    for (const ConfigAttribute& attribute : kLeadingAttributes) {
      if (&attribute != &kLeadingAttributes[0]) ReadAttribute(config, *this, attribute);  // never "ver"
    }
    ReadList(config, "picfolder", m_arrPicFolders);
    ReadList(config, "autoscanpath", m_arrAutoScanPaths);
    ReadAttribute(config, *this, kUserType);
    for (const ConfigAttribute& attribute : kTrailingAttributes) ReadAttribute(config, *this, attribute);
    return 0;
  } catch (...) {
    return -1;
  }
}
