#pragma once
// The player's own window messages: fixed numbers at or above WM_USER, never registered at
// run time. Each has one sender (or a fixed set), one receiving window and a fixed meaning of
// its parameters, noted with it. A pointer parameter stays owned by the sender unless the
// note says otherwise.

#include "platform/win/WinMessages.h"

// Playback and the views.
// Playback core -> controller (posted), relayed to the views: wParam 0 connecting,
// 1 buffering (lParam percent buffered), 2 playing, 3 open failed, 4 no buffering information.
constexpr UINT WM_VT_PLAYSTATUS = WM_USER + 555;
// Controller's playback monitor -> views (posted) every second: song length in seconds,
// percent played.
constexpr UINT WM_VT_PROGRESS = WM_USER + 547;
// Controller -> views (posted): wParam 1 playing, 0 paused.
constexpr UINT WM_VT_PLAY_PAUSE = WM_USER + 548;
// Controller's stop -> views (sent).
constexpr UINT WM_VT_STOPPED = WM_USER + 549;
// Controller -> views (posted): percent of a network stream downloaded.
constexpr UINT WM_VT_DOWNLOAD_PERCENT = WM_USER + 556;
// A song task -> controller (posted; wParam 1, lParam the song item), then the controller's
// timer -> views (posted; 0, 0): the song's lyrics are loaded.
constexpr UINT WM_VT_LYRICS_READY = WM_USER + 1109;
// Controller -> views (posted) when the Internet connection state changes.
constexpr UINT WM_VT_NET_STATE = WM_USER + 558;

// Start-up, second instance and scanning.
// A second instance -> the running controller: bring the main window forward.
constexpr UINT WM_VT_SHOW_MAIN = WM_USER + 508;
// A second instance with file arguments -> the running controller: read the hand-over file.
constexpr UINT WM_VT_OPEN_FILES = WM_USER + 509;
// Shell change notification -> controller: wParam the item list, lParam the event.
constexpr UINT WM_VT_SHELL_CHANGE = WM_USER + 520;
// Controller -> main window after the library has loaded: build the navigation tree.
constexpr UINT WM_VT_TREE_LOADED = WM_USER + 545;
// Start-up thread -> controller (sent): run the first-search dialog; returns when it closes.
constexpr UINT WM_VT_FIRST_SEARCH = WM_USER + 501;
// Start-up thread -> controller (sent): the start-up scan ended; wParam 1 shows the
// add-music-done dialog.
constexpr UINT WM_VT_SCAN_DONE = WM_USER + 502;
// Scan-all-disks thread -> main window (sent; the last one posted): lParam the state (-1 busy,
// 0 searching done, 1 one song added (wParam the song), 2 cancelled, 3 done (wParam 1 when
// the add dates were stamped)).
constexpr UINT WM_VT_ADD_PROGRESS = WM_USER + 582;
// Add-folder thread -> main window (posted): a folder's songs were added.
constexpr UINT WM_VT_FOLDER_ADDED = WM_USER + 562;

// Library, tree and song list.
// Navigation tree -> views (sent through the controller): wParam the entry's DirectUIPath,
// lParam its node or none.
constexpr UINT WM_VT_NODE_SELECTED = WM_USER + 567;
// Navigation tree -> main window: the new-list item was clicked; group and item index.
constexpr UINT WM_VT_NEW_PLAYLIST = 9999;
// Rename edit -> tree -> controller (sent): wParam the node, lParam the new name.
constexpr UINT WM_VT_RENAME_NODE = WM_USER + 9001;
// Handled by the controller, which sends WM_VT_RENAME_NODE to itself: the node, the name.
constexpr UINT WM_VT_SET_NODE_NAME = WM_USER + 9000;
// Controller -> main window: wParam a node to add to the tree.
constexpr UINT WM_VT_ADD_TREE_NODE = WM_USER + 2700;
// Song list -> controller -> main window: Delete was pressed in the song list.
constexpr UINT WM_VT_LIST_DELETE_KEY = WM_USER + 6077;
// Song list -> main window (posted): row and column of a clicked link cell or action icon.
constexpr UINT WM_VT_LIST_CELL_ACTION = WM_USER + 552;
// Called directly as the controller's handler: wParam a song item to add to the library.
constexpr UINT WM_VT_ADD_MEDIA = WM_USER + 539;
// Called directly as the controller's handler: wParam a song item for the temporary list,
// lParam non-zero to play it now.
constexpr UINT WM_VT_ADD_TEMP_SONG = WM_USER + 536;
// Add-music-done dialog -> main window: play the added songs.
constexpr UINT WM_VT_ADD_DONE_PLAY = WM_USER + 564;
// Fill-music-done dialog -> main window: play the filled list.
constexpr UINT WM_VT_FILL_DONE_PLAY = WM_USER + 565;

// Online service.
// Play-group sync task -> controller (posted): the user's play groups are in the store.
constexpr UINT WM_VT_CLOUD_GROUPS_READY = WM_USER + 2500;
// Group-songs and random-songs tasks -> controller (sent): lParam a record (action 201
// clear or 202 fill, the node, the song list).
constexpr UINT WM_VT_ONLINE_SONGS = WM_USER + 2600;
// Web view -> main window: wParam 1412, a page needs a signed-in user.
constexpr UINT WM_VT_LOGIN_REQUEST = WM_USER + 5977;
// Web view -> login dialog (sent): wParam the response text of the login page (a QString*,
// valid during the call), lParam 0.
constexpr UINT WM_VT_WEB_LOGIN_RESPONSE = WM_USER + 583;
// Login dialog -> controller: wParam the user id text; sign-in finished.
constexpr UINT WM_VT_LOGIN_RESULT = WM_USER + 584;
// User-information thread -> controller (sent): the user information is in the configuration.
constexpr UINT WM_VT_USER_INFO_READY = WM_USER + 585;
// Feedback thread -> feedback dialog (posted): wParam the result of the "addmessage" call.
constexpr UINT WM_VT_FEEDBACK_DONE = WM_USER + 586;
// Upload manager -> web view (sent): wParam the upload task, lParam 1 progressing, 0 ended.
constexpr UINT WM_VT_UPLOAD_STATE = WM_USER + 100;
// Service calls -> controller (posted): wParam 3025 connect failure, 3026 request failure,
// 3027 reply not parsable; lParam the kind of call (202, 207, 208).
constexpr UINT WM_VT_SERVICE_ERROR = WM_USER + 2000;

// Lyric displays (from the main window).
constexpr UINT WM_VT_LYRICS_START = WM_USER + 120;
constexpr UINT WM_VT_LYRICS_STOP = WM_USER + 121;
constexpr UINT WM_VT_LYRICS_PAUSE = WM_USER + 122;
// Sent after the main window's line timer advanced the model's current line; wParam the new
// current index (the view reads the model instead).
constexpr UINT WM_VT_LYRICS_LINE = WM_USER + 123;
// Lyrics view -> main window: lParam the position in milliseconds to seek to.
constexpr UINT WM_VT_LYRICS_SEEK = WM_USER + 124;
constexpr UINT WM_VT_KLRC_START = WM_USER + 130;
constexpr UINT WM_VT_KLRC_STOP = WM_USER + 131;
constexpr UINT WM_VT_KLRC_PAUSE = WM_USER + 132;
// Posted; wParam the new current line index, which the window makes current when the model
// has it.
constexpr UINT WM_VT_KLRC_LINE = WM_USER + 133;

// Controls, tray and windows.
// Search box -> its parent (posted): Enter was pressed.
constexpr UINT WM_VT_SEARCH_ENTER = WM_USER + 541;
// Bitmap slider -> its notify window (posted): wParam the slider, lParam the position.
constexpr UINT WM_VT_SLIDER_MOVING = WM_USER + 9425;
constexpr UINT WM_VT_SLIDER_CHANGED = WM_USER + 9426;
constexpr UINT WM_VT_SLIDER_KILLFOCUS = WM_USER + 9427;
// Picture view -> parent.
constexpr UINT WM_VT_PICVIEW_CLICK = WM_USER + 1977;       // sent; wParam the view
constexpr UINT WM_VT_PICVIEW_DBLCLK = WM_USER + 1978;
constexpr UINT WM_VT_PICVIEW_RBUTTONUP = WM_USER + 1979;   // sent; wParam the view
constexpr UINT WM_VT_PICVIEW_MOUSELEAVE = WM_USER + 1980;  // posted
constexpr UINT WM_VT_PICVIEW_MOUSEMOVE = WM_USER + 1981;   // posted; key flags, packed point
constexpr UINT WM_VT_PICVIEW_MOUSEHOVER = WM_USER + 1982;  // posted
// Tray icon -> main window: wParam the icon id, lParam the mouse message.
constexpr UINT WM_VT_TRAY_ICON = WM_USER + 519;
constexpr UINT WM_VT_TRAY_BLINK = WM_USER + 571;
// Main window -> itself (posted): show the window again after a theme change.
constexpr UINT WM_VT_DELAYED_SHOW = WM_USER + 680;
// The updater (another program) -> the window titled with the product name (posted).
constexpr UINT WM_VT_UPDATER_DONE = WM_USER + 1000;

// The messages the player takes from other processes (plain numbers only): a second start
// sends these two, with parameters 0; the controller adds them to the message filter
// (ChangeWindowMessageFilter) when its window is made. WM_CLOSE, which the updater posts, is
// taken from other processes anyway; WM_VT_UPDATER_DONE has no handler and is not taken.
constexpr UINT kVTMessagesFromOtherProcesses[] = {WM_VT_SHOW_MAIN, WM_VT_OPEN_FILES};

// Numbers a window handles that no component sends, and ones sent that no window handles.
constexpr UINT WM_VT_SYNC_PROGRESS = 1125;
constexpr UINT WM_VT_SYNC_PERCENT = 1126;
constexpr UINT WM_VT_LYRICS_REFRESH = 1134;
constexpr UINT WM_VT_REDRAW_PLAY = 1570;
constexpr UINT WM_VT_VOLUME_STATE = 1574;
constexpr UINT WM_VT_FILL_DONE = 1583;
constexpr UINT WM_VT_ADD_DONE = 1584;
constexpr UINT WM_VT_AUTO_PLAY = 1587;
constexpr UINT WM_VT_PLAY_ITEM = 1590;
constexpr UINT WM_VT_WELCOME_SHOWN = 1592;
// Enter in an edit that sends it: wParam the control id, lParam the edit.
constexpr UINT WM_VT_EDIT_ENTER = WM_USER + 553;
// Lyric search dialog -> its parent.
constexpr UINT WM_VT_LYRIC_SEARCH = 1578;
