// Opening files: those of the command line at start-up and those a second start hands over.

#include "ControllerFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTMessages.h"
#include "controller/SingleInstance.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"

namespace {

using OpenFilesTest = ControllerTest;

TEST_F(OpenFilesTest, CommandLineFilesAreAddedAndTheFirstPlays) {
  const QString a = MakeSong(QStringLiteral("a"));
  const QString b = MakeSong(QStringLiteral("b"));
  StartController({a, MusicFolder() + QStringLiteral("missing.mp3"), b});
  ASSERT_NE(m_controller->m_pCurMedia, nullptr);
  EXPECT_EQ(CurrentTitle(), QStringLiteral("a"));
  EXPECT_NE(m_controller->MediaData().FindMedia(SongKey(b), 0), nullptr);
  EXPECT_EQ(m_controller->MediaData().FindMedia(SongKey(MusicFolder() + QStringLiteral("missing.mp3")), 0), nullptr);
  // The local library is shown; b went in front of a, whose row is the one played.
  const QStringList expected{QStringLiteral("Select 0 -1 -1"), QStringLiteral("Select 1 0 -1"),
                             QStringLiteral("Reveal 0"),        QStringLiteral("Reveal 0"),
                             QStringLiteral("Reveal 1 start"), QStringLiteral("Play")};
  EXPECT_EQ(m_views->calls.mid(0, expected.size()), expected);
  EXPECT_EQ(m_controller->m_nPlayIndex, 1);
  EXPECT_TRUE(WaitForStarts(1));
}

TEST_F(OpenFilesTest, HandedOverFilesReplaceTheCurrentSong) {
  const QString playing = MakeSong(QStringLiteral("playing"));
  const QString fresh = MakeSong(QStringLiteral("fresh"));
  const QString dropped = MakeSong(QStringLiteral("dropped"));
  // A song the user removed from the library is known as a temporary one at the next start.
  StartController();
  m_controller->MediaData().DropMedia(AddSong(dropped));
  StopController();
  StartController({playing});
  IMedia* temporary = m_controller->MediaData().FindMedia(SongKey(dropped), 0);
  ASSERT_NE(temporary, nullptr);
  ASSERT_TRUE(temporary->GetFlags() & MEDIA_TEMPORARY);
  ASSERT_TRUE(WriteHandoverFile(HandoverFilePath(), {fresh, dropped}));
  m_views->calls.clear();

  EXPECT_EQ(m_controller->SendMessage(WM_VT_OPEN_FILES, 0, 0), 0);
  EXPECT_EQ(CurrentTitle(), QStringLiteral("fresh"));
  EXPECT_GE(m_relay->Count(WM_VT_STOPPED), 1u);
  EXPECT_TRUE(temporary->GetFlags() & MEDIA_LIBRARY);
  EXPECT_FALSE(temporary->GetFlags() & MEDIA_TEMPORARY);
  EXPECT_EQ(m_controller->MediaData().FindMedia(SongKey(dropped), 0), temporary);
  EXPECT_EQ(m_views->calls.first(), QStringLiteral("Select 1 0 -1"));
  EXPECT_EQ(m_views->calls.mid(m_views->calls.size() - 2), (QStringList{"Play", "Tip fresh"}));
}

TEST_F(OpenFilesTest, AMissingHandoverFileChangesNothing) {
  StartController();
  QFile::remove(HandoverFilePath());
  m_views->calls.clear();
  EXPECT_EQ(m_controller->SendMessage(WM_VT_OPEN_FILES, 0, 0), 1);
  EXPECT_TRUE(m_views->calls.isEmpty());
}

}  // namespace
