#pragma once
// The library access object: the one way to the music library, that is the in-memory store
// (CVTMediaStore) with its songs and tree, and the five databases that CVTConf holds.
//
// The object is itself the library lock, a recursive mutex: every operation that changes the
// library or a database holds it, and locked operations call each other freely. The accessors
// that hand out the store's containers take no lock; whoever walks one while a worker thread
// may change the library locks the object for the walk (std::lock_guard<CVTMediaData>). The
// loaders (LoadLibrary, LoadPlayStats, LoadTree, LoadTreeXml) run once during start-up, before
// any worker touches the library, and take no lock (the song tables and statistics on the
// start-up's load thread, which holds the lock for them, CLibraryLoad).
//
// Results: 0 (or a count, or 1 for taken) on success, -1 for a missing song, node or database,
// -2 when the operation does not apply, -100 when a failure interrupted a statement; SQLite's
// result codes pass through unchanged.

#include "media/DataFiles.h"
#include "media/LibraryLock.h"
#include "media/LibrarySchema.h"
#include "media/MediaContainers.h"
#include "media/PlayStat.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class CVTMediaStore;
class CVTSqlite;
class IMedia;
class IVTNode;
class TiXmlElement;

class CVTMediaData {
 public:
  CVTMediaData();
  // Deletes the store singleton and with it the tree. The databases are closed before.
  ~CVTMediaData();
  CVTMediaData(const CVTMediaData&) = delete;
  CVTMediaData& operator=(const CVTMediaData&) = delete;

  // The library lock (BasicLockable, recursive; LibraryLock.h).
  void lock() { m_lock.lock(); }
  void unlock() { m_lock.unlock(); }
  bool try_lock() { return m_lock.try_lock(); }
  // Whether the user-interface thread waits for the library lock now. Any thread.
  bool UserInterfaceWaits() const { return m_lock.UserInterfaceWaits(); }
  // Between two holds of a thread that takes the lock again and again: waits until the
  // user-interface thread, when it waits for the lock, has had it, at most `most`
  // (CLibraryLock::LetUserInterfaceIn).
  void LetUserInterfaceIn(std::chrono::milliseconds most) { m_lock.LetUserInterfaceIn(most); }

  // ---- Node names, top-level nodes, lookup ----
  // 1 when registered; 0 for nullptr or a name registered already. Locked.
  int RegisterNode(IVTNode* node);
  // Locked; nothing when the name is not registered.
  void RemoveNodeName(const QString& name);
  // Renames a registered node (and re-registers it unless the new name is taken); a name that
  // is not registered changes nothing. Always 0. Locked.
  int RenameNode(const QString& oldName, const QString& newName);
  int GetNodeCount();  // locked
  // Mode 0: the song of that Gid in the local, then the temporary list; modes 1 and 2: by
  // service key; nullptr otherwise. No reference is added. Locked.
  IMedia* FindMedia(const QString& key, int mode);
  // Unlocked accessors of the store's containers.
  NodeMap* GetNodeNameMap();
  NodeMap* GetCloudListMap();
  NodeList* GetRoots();
  MediaList* GetLocalMediaList();
  // The first top-level node of type 0, or nullptr.
  IVTNode* GetPlaylistsRoot();
  int GetCloudGroupsShown();

  // ---- Song tables AllMusic and TempMusic ----
  // Inserts the song into AllMusic (`db`, else the AllMusic connection): -1 without song or
  // database, else SQLite's result (a Gid already stored gives SQLITE_CONSTRAINT and keeps
  // the row), -100 on an exception. Locked.
  int InsertMedia(IMedia* song, CVTSqlite* db = nullptr);
  // The same into TempMusic; when inserted the song joins the store's cache. Locked.
  int InsertCachedMedia(IMedia* song);
  // Writes the song's values into its row (every column but Gid and AddTime) of AllMusic when
  // the store has it in its local or temporary list, else of TempMusic, or of `db` when given.
  // -1 without song or database, else SQLite's result (0 also when no row has the Gid). Locked.
  int SaveMedia(IMedia* song, CVTSqlite* db = nullptr);
  // Inserts every song of the local list into AllMusic in one transaction, oldest first (rows
  // that exist stay as they are). A failure rolls the whole save back. 0 when committed, else SQLite's
  // result or -1 without database. Locked.
  int SaveLibrary();
  // Start-up: nothing on a first start (no "AllMusic2.db"); else opens the databases and loads
  // AllMusic then TempMusic. Always 0.
  int LoadLibrary();
  // LoadLibrary in two steps: the databases opened (false on a first start, nothing opened),
  // then the two tables read (CLibraryLoad runs the read on a thread of its own). Every
  // database file is looked at first (CheckDataFiles).
  bool OpenLibraryDatabases();
  void LoadLibraryTables();
  // -1 at the end (also without database), 2 when an exception ended it.
  int LoadLibraryTable();
  // Keeps in the data folder which mounted file systems hold the local list's songs
  // (LibraryMounts.h), so that songs added during this run keep their rows while their drive
  // is away. Locked.
  void RememberSongDrives();
  int LoadCachedMedia();
  // How many song-row inserts SQLite refused so far for another reason than an existing row
  // (a full disk, an I/O error), and SQLite's answer to the latest of them. Any thread.
  int FailedSongWrites() const { return m_failedSongWrites.load(); }
  int LatestSongWriteFailure() const { return m_latestSongWriteFailure.load(); }
  // Whether the latest insert of the song's AllMusic row failed so: the song is in the
  // library of this run only. Locked.
  bool IsUnsaved(IMedia* song);
  // Inserts the song's AllMusic row in a transaction of its own (or of the caller's, when one is
  // open), with the mark that gives it its list rows at the next start (schema::kPendingListRows,
  // its rowid in `mark`) when the row's rowid is `markFrom` or above (0: no mark): false when the
  // row could not be saved (the song is then unsaved, as after a failed insert). A row that is
  // there already stays. Locked.
  bool SaveSongAlone(IMedia* song, qint64 markFrom, qint64* mark);
  // Saves the library songs of this run that could not be saved so far (a full disk that has
  // room again), each with its mark, in one commit: at the exit. Locked.
  void SaveUnsavedSongs();
  // Marks the song rows from `first` to `last` as saved before their list rows: SQLite's answer,
  // the mark's rowid in `mark`.
  static int MarkPendingListRows(CVTSqlite* db, qint64 first, qint64 last, qint64* mark);

  // ---- The database files as the start found them (DataFiles.h) ----
  // The start-up's load of the library (on its load thread, CLibraryLoad): the files looked at
  // (CheckDataFiles), the song tables read (when "AllMusic2.db" exists) while every page of
  // the usable files is checked beside the read (CPageCheck), and the play statistics. A file
  // whose pages are damaged is kept aside and made anew as CheckDataFiles does; what was read of
  // the songs, the cached songs or the statistics goes and is read again.
  void LoadAtStart();
  // One file's finding; `keptAs` is the name a damaged file was kept under (empty when it could
  // not be kept: it is then kept closed for the run, as an unreadable one is); `repairFailure`
  // is SQLite's answer when the new file that was to take its place could not be saved.
  struct DataFileFinding {
    QString file;
    DataFileState state = DataFileState::Missing;
    int code = 0;
    QString keptAs;
    int repairFailure = 0;
  };
  // Looks at the five files before any is opened, once a start: a damaged one is kept aside and a new one with what of it still reads takes its place (the tree's,
  // with the tree, LoadTreeAtStart), again from the kept copy where an earlier start did not
  // finish that; one that cannot be read now, or whose new one could not be saved, is kept
  // closed for the run (CVTConf::KeepDatabaseClosed). "Tree2.db" must also hold a tree.
  void CheckDataFiles();
  // What the start found, in the order of schema::DataFiles(); empty before CheckDataFiles.
  const std::vector<DataFileFinding>& DataFileFindings() const { return m_findings; }
  DataFileState FoundState(const QString& file) const;

  // ---- Play statistics ----
  // Counts one play of a library or cached song (not a temporary one): 0, or -1 when not
  // counted. A play the statistics file refuses counts in this run and is written later
  // (SaveUnsavedPlays). Offers the song to the condition lists afterwards. Locked.
  int RecordPlay(IMedia* song);
  // Inserts one MusicOpt row: 0, or -1 for an empty Gid or a failed insert (row exists).
  int InsertPlayStat(const QString& gid, const PlayStat& stat);
  // Writes the plays the statistics file refused so far (a full disk), as they stand now: at the
  // exit, and with every play. Locked.
  void SaveUnsavedPlays();
  // Start-up: every MusicOpt row into the store's statistics. Always 0.
  int LoadPlayStats();
  // Sets or clears the favourite mark, saves the song and offers it to the condition lists so
  // that the favourites list takes or drops it. Not a play: the statistics stay. SaveMedia's
  // result, -1 without song or record. Locked.
  int SetFavourite(IMedia* song, int mark);

  // ---- The tree and its database (TreeNode, TreeList) ----
  // Builds the top-level nodes from "tree.xml": 0, or -1 when it cannot be read or parsed.
  int LoadTreeXml(const QString& path);
  int LoadTreeXmlChildren(TiXmlElement* element, IVTNode* parent);
  // The start-up load of the tree, from what CheckDataFiles found of "Tree2.db": a usable file
  // is loaded; a missing one is a first start of the tree, built from `xmlPath` ("tree.xml")
  // and written; a damaged one (so found at the check or while it was read) is put aside and
  // the tree built as on a first start, with the user's play lists that the kept file still
  // holds; a file kept closed for the run gives the tree of `xmlPath` for this run only. A tree
  // built anew is offered the library's songs. Afterwards the songs saved before their list
  // rows get them (RestorePendingListRows). Opens the databases. 0.
  int LoadTreeAtStart(const QString& xmlPath);
  // Builds the tree from "Tree2.db": 0, -1 without tree database, -100 when a read failed (the
  // nodes read so far stay; TreeReadFailure gives SQLite's answer).
  int LoadTree();
  int TreeReadFailure() const { return m_treeReadFailure; }
  // Offers the songs of the rowid ranges that PendingListRows records (CLibraryBatch) to the
  // condition lists, writing their list rows, and clears the record once they are written.
  // Locked.
  void RestorePendingListRows();
  // Loads the saved songs and then the child nodes of a node (its parent set), recursively.
  // -1 without node or tree database, else 0.
  int LoadTreeChildren(IVTNode* node);
  // Offers the saved songs of the node's list to it. -1 without tree database, else 0.
  int LoadNodeSongs(IVTNode* node);
  // 1 when TreeNode has a row with that Key, else 0.
  int HasNodeRows(const QString& key);
  // 1 when the node's row exists (its row key, its name ignoring case), else 0.
  int FindNodeRow(IVTNode* node);
  // Writes the whole tree: the node rows replace those stored, the saved songs of every list
  // are completed, rows of lists that no longer exist go; all in one transaction. 0, -1 when
  // "Tree2.db" cannot be opened, -100 when a failure interrupted the save (nothing changed).
  // Locked.
  int SaveTree();
  // The same into `db`: SQLite's answer. Locked.
  int WriteTree(CVTSqlite* db);
  int SaveChildNodes(IVTNode* node);
  // Inserts the node's TreeNode row: 0, -1 when "Tree2.db" cannot be opened or on an exception.
  int InsertNodeRow(IVTNode* node);
  // Inserts a TreeList row for every saved song of the node that has none yet, in one
  // transaction. 0, -1 without node or database, else SQLite's result of the commit.
  int SaveNodeSongs(IVTNode* node);
  // add != 0: inserts the (list key, Gid) row; add == 0: deletes the node's rows of the song.
  // -1 without node, song or database, else SQLite's result. Locked.
  int SetNodeSong(IVTNode* node, IMedia* song, int add);
  // Deletes every TreeList row of the node's list: 0, -1 without database, -100 on a failure.
  // Locked.
  int DeleteNodeSongs(IVTNode* node);
  // Deletes the node's TreeNode row and its TreeList rows (not those of its descendants).
  // -1 without node or tree database, else 0 (-100 on a failure).
  int DeleteNodeRows(IVTNode* node);

  // ---- Song operations ----
  // Files the song in the store and, when filed, inserts it into AllMusic and keeps the mount
  // folder that holds a local song's file in the record of drives (LibraryMounts.h): the
  // store's answer (1 filed, 0 its Gid is there already); `inserted` receives InsertMedia's
  // result when the song was filed. Locked.
  int AddMedia(IMedia* song, int* inserted = nullptr);
  // Makes a temporary or missing song a library song: library bit set, temporary and missing
  // bits cleared, filed in the local list, its AllMusic row written (inserted when missing).
  // Locked.
  void KeepMedia(IMedia* song);
  // Makes a library song temporary: temporary bit set, row written, out of the local list.
  // Locked.
  void DropMedia(IMedia* song);
  // Deletes a song whose file is gone or goes (a page's removal, the list's delete from disk):
  // missing bit set, DropMedia, out of every list. The store keeps the item, as every item it
  // filed, until it is destroyed. Locked.
  void DeleteMedia(IMedia* song);
  // Deletes the song's saved row of the node and takes it out of the node. Locked.
  void RemoveNodeMedia(IVTNode* node, IMedia* song);
  // -2 when the node lacks the song, else as RemoveNodeMedia with SetNodeSong's result.
  int RemoveMediaFromNode(IVTNode* node, IMedia* song);
  // The lists below a node (service lists and new-list entries left alone): 0, -1 without node.
  int RemoveMediaFromSubtree(IVTNode* node, IMedia* song);
  // Every list of the tree: 0, -1 without top-level nodes. Locked.
  int RemoveMediaFromAllNodes(IMedia* song);
  // Offers the song to the lists of a subtree that pass the filter (4 condition lists, -1
  // condition lists and all-local lists, -2 all-local lists, 22 none); a temporary song leaves
  // every visited list. 0, or the list-row operation's result.
  int UpdateMediaInSubtree(IVTNode* node, IMedia* song, int filter);
  // The same over the whole tree: 0, -1 without song or top-level nodes. Locked.
  int UpdateMediaInAllNodes(IMedia* song, int filter);
  // Updates the node's TreeNode row (found by row key and current name) or inserts it, with
  // `name` (when not empty) as the stored name. -1 (also when written), -100 on an exception.
  // Locked.
  int SaveNodeRow(IVTNode* node, const QString& name);
  // A new user play list before the last child of the play lists root; nullptr when a node of
  // that name is registered. Locked.
  IVTNode* CreatePlaylist(const QString& name);
  // Unregisters the name and deletes the node's saved rows; the node object stays. 0. Locked.
  int DeleteNodeByName(const QString& name);
  // -1 without a signed-in user; else hands the node's play-group id to the cloud-list
  // deleter (the service call runs on its own thread), unregisters the name and deletes the
  // saved rows; 0.
  int DeleteCloudList(IVTNode* node);
  // The online layer's service call that deletes a play group by id; it starts and tracks its
  // own thread and must not block.
  void SetCloudListDeleter(std::function<void(int groupId)> deleter);

  // Inserts the node's TreeNode row with `name` as the stored name: SQLite's result.
  static int WriteNodeRow(CVTSqlite* db, IVTNode* node, const QString& name);
  // Deletes the rows of these Gids from `table` (one of the library's own tables) of `db`, in
  // one transaction; nothing when `db` is not open.
  static void DeleteRowsByGid(CVTSqlite* db, const QString& table, const QStringList& gids);

 private:
  CVTMediaStore* Store() const;
  // Inserts a song row through a prepared insert; `cache` tells TempMusic from AllMusic.
  int InsertSongRow(IMedia* song, CVTSqlite* db, bool cache);
  // A song row that `db` refused (SQLite's `rc`, -100 for an exception): counted, the library
  // song kept as unsaved, the user told (CUnsavedChanges).
  void NoteUnsavedSongRow(IMedia* song, int rc, const CVTSqlite* db, bool cache);
  // A library song read at start-up: its rowid, the sort key of its stored AddTime (-1 when
  // the stored text has another form), the song.
  struct LoadedSong {
    qint64 rowid;
    qint64 timeKey;
    IMedia* song;
  };
  // Files library songs read in reverse rowid order newest AddTime first; `regularTimes`: every
  // time key is known, so no query is needed to order them.
  void FileNewestFirst(CVTSqlite* db, std::vector<LoadedSong>& songs, bool regularTimes);
  // Keeps the mount folder of a filed song's local file in the record, once per song folder.
  void RememberSongDrive(IMedia* song);
  // Inserts or updates the song's MusicOpt row: SQLite's answer.
  int WritePlayStat(const QString& gid, const PlayStat& stat);
  DataFileFinding* Finding(const QString& file);
  // A file found damaged (SQLite's `code`): kept aside and repaired (RepairDamagedFile).
  void KeepDamagedFile(DataFileFinding& finding, int code);
  // A damaged file kept aside: a new one with the rows of its kept copy that still read takes
  // its place (the tree's is made with the tree, LoadTreeAtStart); one that could not be kept,
  // or whose new one could not be saved, is kept closed for the run.
  void RepairDamagedFile(DataFileFinding& finding);
  void NoteTreeRead(int rc);
  // Offers a song saved in a list (its TreeList row) to the node: a library or cached song,
  // not a temporary one; nothing for a Gid the library does not know.
  void OfferSavedSong(IVTNode* node, const QString& gid);
  // The tree of `xmlPath` with the library's songs offered, and the play lists of `kept` (the
  // name a damaged tree file was kept under); written into a new "Tree2.db" when `save`, which
  // takes the place of the file that is there only once it is saved: SQLite's answer
  // (SQLITE_OK too when not asked to save). A tree that could not be saved is shown for the run.
  int BuildTreeAnew(const QString& xmlPath, const QString& kept, bool save);
  // Writes the tree built anew, the rows of `restored` lists first in their order, into a new
  // "Tree2.db" that then takes its place, and opens it. SQLite's answer.
  int SaveTreeAnew(const std::vector<std::pair<IVTNode*, QStringList>>& restored);
  // Deletes the top-level nodes and with them the tree (before the views know it).
  void DiscardTree();

  CLibraryLock m_lock;
  std::atomic<int> m_failedSongWrites{0};
  std::atomic<int> m_latestSongWriteFailure{0};
  std::function<void(int)> m_cloudListDeleter;
  std::vector<DataFileFinding> m_findings;
  QSet<QString> m_unsavedGids;  // songs whose AllMusic row could not be inserted
  QSet<QString> m_unsavedPlays;  // songs whose latest play the statistics file refused
  int m_treeReadFailure = 0;
  QSet<QString> m_songFoldersRecorded;  // song folders whose mount folder is in the record
};
