#pragma once
// The recommendation menu ("getmenu"): the entries that the menu task reads at start-up and
// hands to the controller, which keeps them in CMainDlg::m_mapMenuItems. The main window opens
// an entry's Url for the service page node of the same Id.

#include <QString>
#include <QStringView>
#include <map>

struct OnlineMenuItem {
  int Type = 0;      // the number in "Type"
  int OpenType = 0;  // the number in "OpenType"
  QString Id;        // "Id", the key
  QString Url;       // "Url", the address of the entry's page
  QString Name;      // "Name"
};

// Entries by Id; a later entry of the reply with the same Id has taken an earlier one's place.
using OnlineMenuItems = std::map<QString, OnlineMenuItem>;

// The tree entry that the controller selects once the menu has arrived: group 0, item 0, no
// sub-item, for the node of this name (CMainDlg::SelectTreeNode).
inline constexpr QStringView kRecommendationNodeName = u"音乐推荐";
