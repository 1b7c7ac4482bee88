#pragma once
// The table of UI texts. Filled once at start-up, before any other thread runs, and only
// read afterwards. Each slot points at a constant text of the program. Only the slots the
// program shows are kept, and the three unshown ones in which the sets differ.

#include "core/UITextSlot.h"

struct UITextTable {
  UITextSlot SyncProgressFormat;  // 7: progress text of the synchronisation dialog
  UITextSlot DeviceInitFailed;  // 10: message when the audio device cannot be initialised
  UITextSlot Slot12;  // 12: not shown; differs between the sets
  UITextSlot Slot28;  // 28: not shown; differs between the sets
  UITextSlot LyricsSourceNote;  // 48: notice that the shown lyrics come from the Internet
  UITextSlot PicViewTip;  // 49: default tooltip of the picture view
  UITextSlot ErrorCaption;  // 60: caption of an error message box
  UITextSlot InvalidUrl;  // 61: message: the network link is an invalid address
  UITextSlot Mp3FileTypeName;  // 62: description of the .mp3 file type written by the file association
  UITextSlot Cancel;  // 68: button text Cancel
  UITextSlot Preparing;  // 70: progress text: preparing
  UITextSlot ChooseAFolder;  // 75: folder-picker title: choose a folder
  UITextSlot SpecifyScanFolder;  // 76: message: specify a folder to search
  UITextSlot FontYouYuan;  // 79: font face YouYuan offered for the desktop lyrics
  UITextSlot AddFolderToLocalMusic;  // 86: menu item: add a music folder to the local library
  UITextSlot AddMusicToLocalMusic;  // 87: menu item: add music to the local library
  UITextSlot NewPasswordSent;  // 91: message: a new password was sent to the registered mailbox
  UITextSlot Self;  // 92: sender name meaning the user himself in the message view
  UITextSlot ChannelUnknown;  // 94: channel mode unknown (song information)
  UITextSlot ChannelMono;  // 95: channel mode mono
  UITextSlot ChannelDual;  // 96: channel mode dual channel
  UITextSlot ChannelJointStereo;  // 97: channel mode joint stereo
  UITextSlot ChannelStereo;  // 98: channel mode stereo
  UITextSlot WelcomeClientText;  // 113: welcome text shown by the lyrics view
  UITextSlot ArtistLabel;  // 117: label Artist of the lyrics search dialog
  UITextSlot SongLabel;  // 118: label Song of the lyrics search dialog
  UITextSlot LocalMusic;  // 119: default of the configuration's selected-node name
  UITextSlot BloodTypeAB;  // 120: blood-type choice AB of the user information dialog
  UITextSlot BloodTypeO;  // 121: blood-type choice written as the digit zero
  UITextSlot BloodTypeB;  // 122: blood-type choice B
  UITextSlot BloodTypeA;  // 123: blood-type choice A
  UITextSlot Female;  // 124: gender choice female
  UITextSlot Male;  // 125: gender choice male
  UITextSlot Unknown;  // 126: choice unknown (gender and blood type)
  UITextSlot ColorAppleGreen;  // 127: desktop-lyrics colour set apple green
  UITextSlot ColorTemptingOrange;  // 128: desktop-lyrics colour set tempting orange
  UITextSlot ColorLovelyPink;  // 129: desktop-lyrics colour set lovely pink
  UITextSlot ColorElegantBlue;  // 130: desktop-lyrics colour set elegant blue
  UITextSlot SizeSmall;  // 131: desktop-lyrics font size small
  UITextSlot SizeMedium;  // 132: desktop-lyrics font size medium
  UITextSlot SizeLarge;  // 133: desktop-lyrics font size large
  UITextSlot DefaultFontFace;  // 134: default font face of skinned texts and lyrics
  UITextSlot ChooseFolder;  // 135: folder-picker title: choose a folder (settings)
  UITextSlot DesktopLyricsTab;  // 138: settings page title desktop lyrics
  UITextSlot ManageSettingsTab;  // 140: settings page title management settings
  UITextSlot ChooseScanFolderHint;  // 142: folder-picker title: choose the folder whose mp3 files are added
  UITextSlot PlaylistNameFormat;  // 145: name format of a new play list (number)
  UITextSlot ConfirmClearList;  // 146: question: remove all songs of the current list
  UITextSlot NoticeCaption;  // 147: caption of notice message boxes
  UITextSlot ConfirmDeleteListFiles;  // 148: question: delete the songs of the current list for good
  UITextSlot PictureModeButton;  // 153: text of the picture-mode button of the main window
  UITextSlot SongSearchCaption;  // 154: caption of the song search message
  UITextSlot SearchNotFound;  // 155: message: the searched song does not exist
  UITextSlot InvalidData;  // 172: playback status: invalid data
  UITextSlot PlayFailed;  // 173: playback status: play failed
  UITextSlot Buffering;  // 175: playback status: buffering
  UITextSlot Connecting;  // 176: playback status: connecting
  UITextSlot LeaveMessage;  // 186: text leave a message (feedback)
  UITextSlot Login;  // 188: text log in
  UITextSlot Register;  // 189: text register
  UITextSlot NetSong;  // 196: label of network songs
  UITextSlot NameEmpty;  // 199: message: a name must not be empty
  UITextSlot NameDuplicate;  // 200: message: names must not repeat
  UITextSlot ListExists;  // 207: message: the added list already exists
  UITextSlot PasswordEmpty;  // 220: message: the two passwords must not be empty
  UITextSlot PasswordMismatch;  // 221: message: the two passwords differ
  UITextSlot UserNameLength;  // 226: message: user name must have 1 to 32 characters
  UITextSlot UserNameChars;  // 227: message: only letters, digits or Chinese characters
  UITextSlot InputCorrect;  // 232: message: input correct
  UITextSlot ShareDoneTitle;  // 239: text: play list shared successfully, followed by the list
  UITextSlot ShareFriendsHint;  // 240: text: your friends can listen here
  UITextSlot ShareDoneMessage;  // 243: message: the chosen play list was shared
  UITextSlot Ok;  // 245: button text OK
  UITextSlot DurationColumn;  // 246: column title duration of the message list
  UITextSlot FromColumn;  // 247: column title sender of the message list
  UITextSlot SubjectColumn;  // 248: column title subject of the message list
  UITextSlot FeedbackThanks;  // 249: message: feedback sent, thanks
  UITextSlot SubjectEmpty;  // 251: message: the subject must not be empty
  UITextSlot DefaultListDescription;  // 262: default description text of a new tree node
  UITextSlot DesktopLyricsMenu;  // 276: menu item desktop lyrics
  UITextSlot PlayModeMenu;  // 278: menu item play mode
  UITextSlot SwitchViewMenu;  // 279: menu item switch view
  UITextSlot AboutProduct;  // 280: menu item about the product
  UITextSlot ProductWebsite;  // 282: menu item product website
  UITextSlot Feedback;  // 283: menu item feedback
  UITextSlot CheckForUpdate;  // 285: menu item online update
  UITextSlot CompactMode;  // 287: menu item and button compact mode
  UITextSlot PictureMode;  // 288: menu item picture mode
  UITextSlot MainView;  // 289: menu item and button main view
  UITextSlot AddMusicMenu;  // 292: menu item add music
  UITextSlot Help;  // 293: menu item help
  UITextSlot SettingsMenu;  // 294: menu item settings
  UITextSlot ViewMenu;  // 295: menu item view
  UITextSlot FileMenu;  // 298: menu item file
  UITextSlot AddToCloudList;  // 299: menu item add to the online-space list
  UITextSlot AddToPlaylist;  // 300: menu item add to play list
  UITextSlot DeleteFromDisk;  // 301: menu item delete from the hard disk
  UITextSlot RemoveFromLibrary;  // 302: menu item remove from the product library
  UITextSlot RemoveFromList;  // 304: menu item remove from the list
  UITextSlot AddUrl;  // 305: menu item add network link
  UITextSlot AddFiles;  // 306: menu item add files
  UITextSlot AddMusicToList;  // 307: menu item add music to the list
  UITextSlot DeleteList;  // 308: menu item delete list
  UITextSlot RenameList;  // 310: menu item rename list
  UITextSlot PlaylistsMenu;  // 312: menu item play lists
  UITextSlot NewPlaylist;  // 313: menu item new play list
  UITextSlot AddAll;  // 314: menu item add all
  UITextSlot AddFolder;  // 315: menu item add folder
  UITextSlot WebSearch;  // 316: search choice search the network
  UITextSlot LocalSearch;  // 317: search choice search the local library
  UITextSlot OpenContainingFolder;  // 319: menu item open the folder of the song file
  UITextSlot PlayMusic;  // 320: menu item play
  UITextSlot SearchButton;  // 330: text of the search button of the main window
  UITextSlot RepeatOne;  // 331: play mode single-track loop
  UITextSlot Shuffle;  // 332: play mode shuffle
  UITextSlot ListLoop;  // 333: play mode list loop
  UITextSlot PreviousTrack;  // 334: previous-track button and menu item
  UITextSlot NextTrack;  // 335: next-track button and menu item
  UITextSlot MenuButton;  // 336: text of the menu button of the main window
  UITextSlot MinimizeButton;  // 337: text of the minimise button of the main window
  UITextSlot AboutMenu;  // 339: menu item about
  UITextSlot ReturnMenu;  // 340: menu item return to the main view
  UITextSlot Exit;  // 341: exit (menu item and button)
  UITextSlot ColumnRating;  // 346: song-list column title rating
  UITextSlot ColumnRingTone;  // 348: song-list column title ring tone
  UITextSlot ColumnRingBackTone;  // 349: song-list column title ring-back tone
  UITextSlot ColumnDownload;  // 350: song-list column title download
  UITextSlot ColumnPreview;  // 351: song-list column title preview (listening)
  UITextSlot ColumnAlbum;  // 352: song-list column title album
  UITextSlot ColumnArtist;  // 353: song-list column title artist
  UITextSlot ColumnSong;  // 354: song-list column title song
  UITextSlot ColumnBlank;  // 355: song-list first column title (empty)
  UITextSlot ListCountFormat;  // 362: status text: list name, total and count
  UITextSlot ScanDoneFormat;  // 363: scan status: done, songs found
  UITextSlot FoundSongsFormat;  // 364: scan status: songs found so far
  UITextSlot SearchingMp3;  // 365: scan status: searching
  UITextSlot NoLyrics;  // 367: lyric view text when no lyrics exist
  UITextSlot AddMusicDone;  // 373: add-music status: done
  UITextSlot AddingMusicFormat;  // 374: add-music status: adding a file
  UITextSlot ProductName;  // 376: product name (window titles)
  UITextSlot WelcomeText;  // 377: welcome text
  UITextSlot Slot378;  // 378: not shown; differs between the sets
  UITextSlot LyricsAdjust;  // 380: menu item adjust lyrics
  UITextSlot LyricsBack;  // 381: menu item lyrics half a second back
  UITextSlot LyricsForward;  // 382: menu item lyrics half a second forward
  UITextSlot CopyLyrics;  // 383: menu item copy lyrics
  // The program's own: what the user does is not being saved (why, what to do, what becomes of
  // the songs added meanwhile).
  UITextSlot ChangesNotSavedFormat;
  UITextSlot ChangesNotSavedDiskFullAdvice;
  UITextSlot ChangesNotSavedRightsAdvice;
  UITextSlot ChangesNotSavedErrorAdvice;
  UITextSlot UnsavedSongsRescanned;
  UITextSlot UnsavedSongsAddedAgain;
  // The program's own: a database file the start found damaged, kept aside (the name kept) and
  // made anew with what of it still reads, one text for each file.
  UITextSlot LibraryUnreadable;
  UITextSlot TreeUnreadable;
  UITextSlot PlayStatsUnreadable;
  UITextSlot SongCacheUnreadable;
  UITextSlot LyricsUnreadable;
  // The program's own: a damaged database file kept aside whose repaired file could not be
  // saved, to be repaired again at the next start (the tree's: the name kept, why, what to do;
  // the others': the file, the name kept, why, what it holds, what to do).
  UITextSlot TreeRepairNotSavedFormat;
  UITextSlot RepairNotSavedFormat;
  // The program's own: a database file the start kept as it was, not read this time (the
  // file, what it holds; and for one it could not read, why and what to do).
  UITextSlot DataFileInUseFormat;
  UITextSlot DataFileUnreadableFormat;
  // What each database file holds, for the two texts above.
  UITextSlot LibrarySongsNoun;
  UITextSlot TreeListsNoun;
  UITextSlot PlayStatsNoun;
  UITextSlot SongCacheNoun;
  UITextSlot LyricsNoun;
  // Why a file could not be read or written, and what mends it.
  UITextSlot DiskFullReason;
  UITextSlot FileInUseReason;
  UITextSlot NoRightsReason;
  UITextSlot FileDamagedReason;
  UITextSlot ReadWriteErrorReason;
  UITextSlot FreeDiskSpaceAdvice;
  UITextSlot CheckRightsAdvice;
  UITextSlot NeedsDesktop;  // the program's own: started where no graphical desktop can be reached
};

extern UITextTable g_UIText;

// Fills g_UIText with the set for a code page: 936 simplified Chinese, 950 traditional,
// anything else the default set.
void SelectUIText(int codePage);
void FillUITextChs();
void FillUITextCht();
void FillUITextDefault();
