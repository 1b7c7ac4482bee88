// Groups of song additions: one transaction under the library lock, free again afterwards.

#include "LibraryTestEnv.h"
#include "ScanFixtures.h"

#include "media/LibraryBatch.h"
#include "media/LocalFileAdder.h"

#include <future>

namespace {

class LibraryBatchTest : public LibraryTest {
 protected:
  LibraryBatchTest() {
    InstallDefaultTree();
    StartUp();
  }
  // Whether another thread could take the library lock now.
  bool LockFreeForOthers() {
    return std::async(std::launch::async, [this] {
             if (!Data().try_lock()) return false;
             Data().unlock();
             return true;
           }).get();
  }
  int Rows() { return static_cast<int>(RawColumn(QStringLiteral("AllMusic2.db"), QStringLiteral("SELECT Gid FROM AllMusic")).size()); }
};

TEST_F(LibraryBatchTest, AdditionsOfAGroupAreCommittedTogether) {
  CLibraryBatch batch(Data(), std::chrono::hours(1));
  for (int i = 0; i < 3; ++i) {
    const QString path = MusicPath() + QStringLiteral("song%1.mp3").arg(i);
    ASSERT_TRUE(MakeSizedFile(path, kMusicSize));
    batch.Open();
    batch.Note(AddLocalFileToLibrary(Data(), path, 0, 0, nullptr));
    batch.CommitIfDue();
  }
  EXPECT_TRUE(batch.IsOpen());
  EXPECT_FALSE(LockFreeForOthers());
  EXPECT_EQ(Rows(), 0);  // not committed yet

  batch.Commit();
  EXPECT_FALSE(batch.IsOpen());
  EXPECT_TRUE(LockFreeForOthers());
  EXPECT_EQ(Rows(), 3);
}

TEST_F(LibraryBatchTest, GroupEndsWhenItsWindowHasPassed) {
  CLibraryBatch batch(Data(), std::chrono::milliseconds(0));
  batch.Open();
  EXPECT_TRUE(batch.IsOpen());
  batch.CommitIfDue();
  EXPECT_FALSE(batch.IsOpen());
  EXPECT_TRUE(LockFreeForOthers());
}

}  // namespace
