// Songs named on the command line, of this start and of a second start that hands them over,
// by names relative to the folder the user starts from.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"

#include <QProcess>

namespace {

class CommandLineJourney : public JourneyTest {};

// The paths of the library's songs under `folder`.
QStringList LibraryPaths(Player& p, const QString& folder) {
  QStringList paths;
  std::lock_guard<CVTMediaData> hold(p.Controller().MediaData());
  for (IMedia* song : *p.Controller().MediaData().GetLocalMediaList())
    if (song->GetRecord()->LSrc.startsWith(folder)) paths << song->GetRecord()->LSrc;
  return Sorted(paths);
}

TEST_F(CommandLineJourney, RelativeNamesAreOpenedAndHandedOverAsFullPaths) {
  const QString first = MakeSong({QStringLiteral("first.mp3"), QStringLiteral("First"), {}, {}, false, 8});
  const QString second = MakeSong({QStringLiteral("second.mp3"), QStringLiteral("Second"), {}, {}, false, 8});
  ASSERT_TRUE(WriteFileBytes(MusicFolder() + QStringLiteral("notes.txt"), "not a song"));
  const QString player = qEnvironmentVariable("SONVIA_PROGRAM_DIR") + QStringLiteral("/sonviaplayer");

  RunPlayer(
      [&](Player& p) -> Journey {
        co_await DeclineTheWelcomeIfAsked(p);
        // The song named here plays; the text file is refused, as the add command refuses it.
        co_await p.Until("the named song playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("First"); });
        EXPECT_EQ(LibraryPaths(p, MusicFolder()), QStringList{first});

        // A second start from the same folder hands its song over and ends.
        QProcess secondStart;
        secondStart.setWorkingDirectory(MusicFolder());
        secondStart.start(player, {QStringLiteral("second.mp3")});
        co_await p.Until("the handed-over song playing", [&p] { return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("Second"); });
        const QStringList both{first, second};
        EXPECT_EQ(LibraryPaths(p, MusicFolder()), both);
        co_await p.Until("the second start gone", [&secondStart] { return secondStart.state() == QProcess::NotRunning; });
        EXPECT_EQ(secondStart.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(secondStart.exitCode(), 0) << secondStart.readAllStandardError().toStdString();

        co_await ExitThePlayer(p);
      },
      {QStringLiteral("first.mp3"), QStringLiteral("notes.txt")});
}

}  // namespace
