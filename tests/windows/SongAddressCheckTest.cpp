// The address check of the add-network-song dialog.

#include "windows/SongAddressCheck.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* address;
  bool valid;
};

class SongAddressCheck : public testing::TestWithParam<AddressCase> {};

TEST_P(SongAddressCheck, AcceptsSongFilesOverHttpAndLongEnoughMmsAddresses) {
  EXPECT_EQ(IsValidSongAddress(QString::fromUtf8(GetParam().address)), GetParam().valid) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SongAddressCheck,
    testing::Values(AddressCase{"http://host/music/song.mp3", true},
                    AddressCase{"HTTP://HOST/SONG.MP3", true},
                    AddressCase{"Http://host/a/b.Wma", true},
                    AddressCase{"http://host/song.mp3?token=1", false},
                    AddressCase{"http://host/song.ogg", false},
                    AddressCase{"http://host/mp3", false},
                    AddressCase{"mms://abcd", true},     // 10 characters, nothing else checked
                    AddressCase{"MMS://abc", false},     // 9
                    AddressCase{"https://host/song.mp3", false},
                    AddressCase{"ftp://host/song.mp3", false},
                    AddressCase{"host/song.mp3", false},
                    AddressCase{"", false}));

}  // namespace
