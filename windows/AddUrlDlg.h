#pragma once
// The add-network-song dialog: an address with title, artist and album. OK checks the address
// (IsValidSongAddress) and files the song through the controller (CMainDlg::AddUrlSong); a song
// added while a user play list is shown also joins that list. A refused address keeps the
// dialog open with its input after an error box. Modal, on the caller's stack; user-interface
// thread.

#include "platform/win/AfxWin.h"

#include <QString>

class CMainDlg;
class IMedia;

class CAddUrlDlg : public CDialog {
 public:
  static constexpr UINT IDD = 142;

  explicit CAddUrlDlg(CWnd* pParent = nullptr);

  // The text the title field starts with.
  void SetDefaultTitle(const QString& title) { m_strDefaultTitle = title; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CEdit m_edUrl;
  CEdit m_edTitle;
  CEdit m_edArtist;
  CEdit m_edAlbum;
  QString m_strDefaultTitle;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  // Puts the song into the shown node when that is a user play list.
  static void PutInShownList(CMainDlg& controller, IMedia* song);
  // Shows the song's row (or the end of the list) in the song list, selected, with the keyboard,
  // and the list's count. Nothing when no node is shown.
  static void ShowInShownList(CMainDlg& controller, IMedia* song);
};
