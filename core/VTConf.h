#pragma once
// The player's one configuration object: its folders, every setting of "Config.xml", the
// values of "Info.ini" and "server.xml", the signed-in user's and the update check's state,
// the ids and the handles of the five library databases.
//
// Threading: created by the first GetInstance call during start-up, before any worker thread
// runs. Fields are read and written directly. Several threads use the object (scan threads
// save it, service threads write the user and update fields), so whoever changes or saves it
// while another thread may do the same holds m_lock; LoadConfig and SaveConfig take it
// themselves. GetServerUrl may be called from any thread at any time.

#include "core/DirectUIPath.h"

#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>

class CVTSqlite;

class CVTConf {
 public:
  // The one object, created with the defaults on the first call. The UI text table must be
  // filled before (the default selected node is one of its texts); construction reads
  // "Info.ini" in the program folder.
  static CVTConf* GetInstance();

  CVTConf();
  virtual ~CVTConf();
  CVTConf(const CVTConf&) = delete;
  CVTConf& operator=(const CVTConf&) = delete;

  // Sets the folder fields from the program folder (with or without a trailing '/') and
  // creates the user folder and the cover folder when they are missing. Start-up calls it
  // before LoadConfig.
  void InitFolders(const QString& programFolder);

  // Reads "Config.xml" in `folder` (ending in '/'). 0 on success; -1 when the file is missing,
  // unreadable, not well-formed, or lacks the root or its "config" child (every field then
  // keeps its value).
  int LoadConfig(const QString& folder);
  // Writes every stored setting to "Config.xml" in the data folder, replacing the file whole.
  // 0 on success; -1 when the file could not be written (the previous file is left as it was).
  int SaveConfig();

  // "Info.ini" in the program folder, section "info".
  QString ReadInfoVersion() const;  // "version", at most 19 characters, default "1.0"
  int ReadInfoSkin() const;         // "skin", default 0
  QString ReadInfoUdpUrl() const;   // "UdpUrl", at most 99 characters, default the built-in address
  // Stores the skin number and writes it as "skin" to "Info.ini" (file and section are made
  // when missing). False when the file could not be written.
  bool SetSkin(int skin);

  // A save of the settings ("Config.xml" or the skin in "Info.ini") that fails is told as a change
  // not saved (CUnsavedChanges, UnsavedKind::Settings); every save tries the file anew, and one
  // that succeeds again ends it.

  // Loads the URL templates and the six host lists of "server.xml" (appending to the lists).
  // 0 on success; -1 when the file cannot be read or parsed or has no root element.
  int LoadServerXml(const QString& path);
  // The template of that name with its "%s" replaced by the next host of the sixth list; the
  // empty text when the list is empty. Any thread.
  QString GetServerUrl(const QString& name);

  // The five library databases in the data folder (defined with the library, in
  // media/ConfDatabases.cpp). Each getter: the connection, or nullptr while its file is not
  // open. An Open call makes the connection of an unset field and creates the file's tables;
  // a failed open leaves a connection whose statements fail. Called on the user-interface
  // thread during start-up and under the library lock afterwards.
  CVTSqlite* GetMusicOptDb() const;
  CVTSqlite* GetAllMusicDb() const;
  CVTSqlite* GetTempMusicDb() const;
  CVTSqlite* GetTreeDb() const;
  CVTSqlite* GetLyricDb() const;
  void OpenMusicOptDb();
  void OpenTreeDb();
  void OpenLyricDb();
  // "AllMusic2.db", then "TempMusic2.db".
  void OpenMusicDbs();
  // Every file whose field is unset: statistics, the two song files, tree, lyrics.
  void OpenDatabases();
  // Closes every open file (at exit) and unsets the fields.
  void CloseDatabases();
  // Sets the unset field of `fileName` (one of the five) to a connection that stays closed for
  // the run, its statements failing with `reason`: a file the start kept as it found it
  // (another program holds it, or it cannot be read now), so that no open makes it anew.
  void KeepDatabaseClosed(const QString& fileName, int reason);
  // Closes and unsets the field of one file: during the start only, while no other thread
  // holds its connection (a file found damaged as it was read, put aside for a new one).
  void CloseDatabase(const QString& fileName);

  // The signed-in user's session id, id and nickname, copied together under m_lock: the user
  // information thread writes them while the windows and the web views read. Any thread.
  struct SignedInUser {
    QString strVuid;
    QString strUserId;
    QString strNickName;
  };
  SignedInUser GetSignedInUser();

  // Fields, in the order and with the defaults of the configuration's description.
  int m_bLibraryReady = 1;
  QString m_strAppPath;    // program folder, no trailing '/'
  QString m_strClientId;
  QString m_strHostId;
  QString m_strVersion;
  QString m_strLastVersion;
  QString m_strDataPath;   // program folder + "/data/"
  QString m_strSkinPath;   // program folder + "/skin/"
  QString m_strUserPath;   // the user's application-data folder for the player, ending in '/'
  QString m_strSelectNode;
  int m_nVolume = 50;
  int m_nSearch = 0;
  int m_nShowSearch = 1;
  QString m_strSearchPath;
  int m_nRollType = 1;
  int m_nCurMedia = -1;
  QString m_strDefaultListName = QStringLiteral("新列表1");
  QString m_strEmail;
  QString m_strExitTime;
  int m_nNewNum = 0;
  int m_nSkin = 0;
  int m_nDlgState = 0;
  int m_nEqMode = -1;
  QString m_strAcc;
  struct Rect {
    int left, top, right, bottom;
  };
  Rect m_rcLyricsWnd{0, 0, 100, 300};
  QPoint m_ptMain{0, 0};
  QPoint m_ptMini{0, 0};
  QPoint m_ptLyrics{0, 0};
  QString m_strFontName;
  QString m_strLyricsPath;  // program folder + "/lyrics/"
  QString m_strLrcPath;
  int m_nAutoReply = 1;
  int m_nThemeId = 0;
  int m_nThemeType = 0;
  int m_nStopTheme = 0;
  int m_nPicEffect = 0;
  int m_nPicFolder = -1;
  int m_nPicBig = 0;
  int m_nLrcInPic = 1;
  QStringList m_arrPicFolders;
  int m_nShowAddNetMsg = 1;
  int m_nAppearanceStyle = 0;
  int m_nColorConfig = 0;
  int m_nFontSize = 48;
  int m_nColorScheme = 0;
  QStringList m_arrAutoScanPaths;
  int m_nAutoAddMusic = 1;
  int m_nShowExportMsg = 1;
  int m_nShowAddMusicDone = 1;
  QString m_strTpid = QStringLiteral("0");
  QString m_strMacUserId;
  // The signed-in user, filled from the service's user information.
  int m_nUserFlag = 0;
  QString m_strRegMail;
  int m_nUserType = 0;
  QString m_strNickName;
  QString m_strUserId;
  DirectUIPath m_treeSel{1, 0, -1, QString()};
  QString m_strNodeName;
  QString m_strMac = QStringLiteral("0");
  int m_nUpdateGate = -1;
  QString m_strUpdateAddress;
  QString m_strUpdateUrl;
  QString m_strVuid;  // never stored
  QMap<QString, QString> m_mapUrls;
  std::array<QStringList, 6> m_arrDefaultUrls;
  std::array<std::atomic<unsigned>, 6> m_nUrlCounter{};
  CVTSqlite* m_dbMusicOpt = nullptr;
  CVTSqlite* m_dbAllMusic = nullptr;
  CVTSqlite* m_dbTempMusic = nullptr;
  CVTSqlite* m_dbTree = nullptr;
  CVTSqlite* m_dbLyric = nullptr;
  // Set by the first Open call, so that the destructor closes what is still open without the
  // configuration depending on the library.
  void (*m_pfnCloseDatabases)(CVTConf*) = nullptr;

  std::recursive_mutex m_lock;

 private:
  // The outcome of a settings save of the file at `path`. Holds m_lock.
  static void NoteSaveResult(bool saved, const QString& path);
};

// The program folder without a trailing '/': where "Info.ini" and "clientid.dat" lie.
QString GetModuleFolder();
