#pragma once
// The running player as a journey meets it, inside the player's own process: its windows and
// controls found as the user finds them (by title, by control), clicks and typing through
// Qt's input, the texts, states and pictures the windows show, the play state, and the
// stand-in service it talks to. The modal services the offscreen display cannot show (message
// boxes, menus, file and folder pickers) are answered through the window layer's hooks, and
// what they were asked is kept: that is what the user would have seen in them.
//
// Made in the player's process before the player starts; user-interface thread.

#include "Journey.h"

#include "platform/win/ServiceHooks.h"
#include "platform/win/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CDirectUIItem;
class CMainDlg;
class CPlayerViews;
class CVelotuneDlg;
class CWnd;
class QMimeData;
class QWebEngineView;
class QWidget;

namespace standin {
class StandinServer;
}

class Player {
 public:
  Player(JourneyDriver& driver, standin::StandinServer& service);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  UntilAwaiter Until(std::string what, std::function<bool()> done, int timeoutMs = JourneyDriver::kDefaultWaitMs,
                     std::function<std::string()> seen = nullptr) {
    return m_driver.Until(std::move(what), std::move(done), timeoutMs, std::move(seen));
  }
  // Until `read` gives `expected`; a failure shows what it gave last.
  UntilAwaiter UntilSees(std::string what, std::function<QStringList()> read, QStringList expected) {
    return m_driver.Until(
        std::move(what), [read, expected] { return read() == expected; }, JourneyDriver::kDefaultWaitMs,
        [read] { return ("{" + read().join(QStringLiteral(", ")) + "}").toStdString(); });
  }
  DoAwaiter Do(std::function<void()> action) { return m_driver.Do(std::move(action)); }
  DoAwaiter Do(std::string what, std::function<void()> action) {
    return m_driver.Do(std::move(what), std::move(action));
  }

  standin::StandinServer& Service() { return m_service; }

  // ---- The running program ----
  // True once the controller runs its main loop with the main window shown.
  bool Started() const;
  CMainDlg& Controller() const;
  CPlayerViews& Views() const;
  CVelotuneDlg& Main() const;

  // ---- Windows and controls ----
  // A visible top-level window of this title, else null.
  static HWND Window(const QString& title);
  static bool Visible(HWND hwnd);
  static bool Visible(const CWnd* window);
  static QString Text(HWND hwnd);
  static QString Text(const CWnd* window);
  // A control of a dialog by its id, or null.
  static HWND Item(HWND dialog, int id);
  // A left click in the middle of the window, through Qt's input as the user's mouse.
  static void Click(HWND hwnd);
  static void Click(const CWnd* window);
  // A click at a point of the window's client area.
  static void ClickAt(const CWnd* window, QPoint at, Qt::MouseButton button = Qt::LeftButton);
  // A click at a fraction of the window's client width, at its middle height.
  static void ClickAcross(const CWnd* window, double fraction);
  // A double click at a point of the window's client area.
  static void DoubleClick(HWND hwnd, QPoint at);
  // The text typed into an edit (its old text selected and replaced first).
  static void Type(HWND edit, const QString& text);
  // The Enter key pressed in the window.
  static void PressEnter(HWND hwnd);
  // Files dropped from the file manager on the window, at its middle, as Qt's drag and drop
  // delivers them.
  static void DropFiles(const CWnd* window, const QStringList& paths);
  // What the window shows now, and one of its pixels.
  static QImage Grab(HWND hwnd);

  // ---- The main window's navigation tree ----
  // The entry of that name (items and their sub-items of every group), or null.
  CDirectUIItem* TreeItem(const QString& name) const;
  // Where the tree shows the entry, or the header of the group, of that name (in its client
  // area) now, or nothing while it shows none.
  std::optional<QPoint> TreeItemPlace(const QString& name) const;
  // A click on the entry where the tree shows it; false (and a failure) when it shows none.
  bool ClickTreeItem(const QString& name, Qt::MouseButton button = Qt::LeftButton) const;
  // The edit open over an entry of the tree to name it, or null.
  HWND TreeRenameEdit() const;
  // The name of the list the song list shows, empty for none.
  QString ShownListName() const;

  // ---- The main window's song list ----
  // Each row as "title|artist|album"; with `folder`, only the rows of songs in it. (The player
  // files every song file that appears on the drives, those of other programs too.)
  QStringList ShownRows(const QString& folder = QString()) const;
  // The row's rectangle centre in the list's client coordinates; the row scrolled into view.
  QPoint RowPoint(int row, int column) const;
  // The row dragged with the mouse onto the tree's entry of that name and dropped there, as Qt's
  // drag and drop delivers it; false (and a failure) when the list or the tree shows neither.
  bool DragRowToTreeEntry(int row, const QString& name) const;

  // ---- The main window's page view, and the login box's ----
  // Its browser, once the web views have loaded; else null.
  QWebEngineView* PageBrowser() const;
  // The browser of the login box while it shows; else null.
  QWebEngineView* LoginBrowser() const;
  // A click in the page view (or `browser`) at a point of its page, through Qt's input as the
  // user's mouse.
  void ClickPage(QPoint at, QWebEngineView* browser = nullptr) const;

  // ---- Playback as the main window shows it ----
  // 1 stopped, 2 playing, 3 paused (the controller's answer).
  int PlayState() const;
  // The current song's title, empty without one.
  QString PlayingTitle() const;
  // The song of that title is current and sounds: the output plays it and has played some of it.
  bool Plays(const QString& title) const;
  // The caption of the main window ("title-artist" while a song plays).
  QString Caption() const;

  // ---- The modal services, answered in the user's place ----
  // Message boxes: each kept as "text|caption"; answered with `answer` (IDOK by default).
  QStringList boxes;
  void AnswerBoxesWith(int answer) { m_boxAnswer = answer; }
  // From now on message boxes show for real, for the user (or the journey) to answer.
  void ShowMessageBoxes() { m_boxHook.reset(); }
  // Menus: the next menus are answered by choosing the item of that text (searched in
  // submenus too); a menu without an answer queued is dismissed. Each menu shown is kept as
  // its item texts.
  void ChooseInNextMenu(const QString& itemText) { m_menuChoices.push_back(itemText); }
  std::vector<QStringList> menus;
  // File dialogs and the folder picker: the next answers (nullopt cancels); titles kept.
  void AnswerNextFileDialog(std::optional<QStringList> files) { m_fileAnswers.push_back(std::move(files)); }
  void AnswerNextFolderPicker(std::optional<QString> folder) { m_folderAnswers.push_back(std::move(folder)); }
  QStringList folderPickerTitles;

 private:
  JourneyDriver& m_driver;
  standin::StandinServer& m_service;
  int m_boxAnswer = 1;  // IDOK
  std::deque<QString> m_menuChoices;
  std::deque<std::optional<QStringList>> m_fileAnswers;
  std::deque<std::optional<QString>> m_folderAnswers;
  std::optional<win::test::MessageBoxHook> m_boxHook;
  win::test::MenuHook m_menuHook;
  win::test::FileDialogHook m_fileHook;
  win::test::FolderPickerHook m_folderHook;
};

// Prints QStrings in the failures of the journeys.
void PrintTo(const QString& text, std::ostream* os);
