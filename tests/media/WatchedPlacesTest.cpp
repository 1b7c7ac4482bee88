// The places whose new files the watch adds, and the files it leaves out.

#include "ScanTestController.h"

#include "media/WatchedPlaces.h"
#include "platform/os/Drives.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The places are fixed by hand, without trailing slashes as CurrentWatchedPlaces delivers them, so
// the answers do not depend on the machine's own home and drives.
WatchedPlaces Places() {
  WatchedPlaces places;
  places.home = QStringLiteral("/home/ann");
  places.watchedFolders = {QStringLiteral("/data/music"), QStringLiteral("/tmp/kept")};
  places.driveRoots = {QStringLiteral("/run/media/ann/STICK"), QStringLiteral("/mnt/disk")};
  return places;
}

TEST(WatchedPlaces, WhatAChangeMayAdd) {
  // A listed place wins over the system folder around it: /tmp/kept/a.mp3 is added while
  // /tmp/a.mp3 is not. A hidden folder further down still rules the file out, as
  // /tmp/kept/.part/a.mp3 shows.
  const struct {
    const char* path;
    bool added;
  } cases[] = {
      {"/home/ann/Music/a.mp3", true},
      {"/home/ann/.song.mp3", true},  // a hidden file, not a hidden folder
      {"/home/ann/.cache/app/a.mp3", false},
      {"/home/ann/.local/share/app/a.mp3", false},
      {"/home/ann/Music/.trash/a.mp3", false},
      {"/data/music/Artist/a.mp3", true},
      {"/tmp/kept/a.mp3", true},  // a watched folder the user keeps in /tmp
      {"/tmp/kept/.part/a.mp3", false},
      {"/tmp/a.mp3", false},
      {"/tmp/ann/a.mp3", false},
      {"/var/cache/app/a.mp3", false},
      {"/usr/share/sounds/a.mp3", false},
      {"/proc/1/a.mp3", false},
      {"/sys/a.mp3", false},
      {"/run/user/1000/a.mp3", false},
      {"/run/media/ann/STICK/Music/a.mp3", true},  // a removable drive mounted under /run
      {"/mnt/disk/a.mp3", true},
      {"/tmpfiles/a.mp3", true},  // only whole folder names count
      {"/home/ann/Music/../.cache/a.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MayAddFromChange(QString::fromLatin1(c.path), Places()), c.added) << c.path;
}

TEST(WatchedPlaces, PlacesOfTheUserAndTheirRegistration) {
  // /boot/efi/ and /mnt/disk/ are both fixed SATA drives, yet only the second is kept, so the
  // mount path decides here and not the kind of drive.
  FakeDrives drives({{QStringLiteral("/"), os::DRIVE_FIXED, os::BusTypeSata},
                     {QStringLiteral("/boot/efi/"), os::DRIVE_FIXED, os::BusTypeSata},
                     {QStringLiteral("/var/"), os::DRIVE_FIXED, os::BusTypeNvme},
                     {QStringLiteral("/run/media/ann/STICK/"), os::DRIVE_REMOVABLE, os::BusTypeUsb},
                     {QStringLiteral("/mnt/disk/"), os::DRIVE_FIXED, os::BusTypeSata}});
  // The trailing slash is cut and the empty folder dropped, so an unset folder does not become a
  // place.
  const WatchedPlaces places = CurrentWatchedPlaces({QStringLiteral("/data/music/"), QString()}, drives);
  EXPECT_EQ(places.home, QDir::cleanPath(QDir::homePath()));
  EXPECT_EQ(places.watchedFolders, QStringList{QStringLiteral("/data/music")});
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(places.driveRoots, (QStringList{QStringLiteral("/run/media/ann/STICK"), QStringLiteral("/mnt/disk")}));

  const std::vector<os::ShellChangeEntry> entries = WatchEntries(places);
  QStringList folders;
  for (const os::ShellChangeEntry& entry : entries) {
    folders << entry.path;
    // The watch passes over hidden folders by itself, in line with what MayAddFromChange refuses.
    EXPECT_TRUE(entry.recursive && entry.skipHiddenFolders) << qPrintable(entry.path);
  }
  // The order is the home, then the watched folders, then the drives.
  EXPECT_EQ(folders, (QStringList{places.home, QStringLiteral("/data/music"), QStringLiteral("/run/media/ann/STICK"),
                                  QStringLiteral("/mnt/disk")}));
}

}  // namespace
