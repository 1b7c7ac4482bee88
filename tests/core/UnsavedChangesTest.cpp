// What the data folder refuses is told once for a run of failures: until every kind that can
// write again has done so; the library's songs and lists, once refused, stay so for the run.

#include "ConfTestProgram.h"
#include "common/FullDisk.h"
#include "common/TestPrivileges.h"
#include "core/UnsavedChanges.h"
#include "core/VTConf.h"
#include "core/VTLog.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class UnsavedChangesTest : public ::testing::Test {
 protected:
  UnsavedChangesTest() {
    CUnsavedChanges::Instance().SetReport([this](SaveFailure why) { told << why; });
  }
  ~UnsavedChangesTest() override { CUnsavedChanges::Instance().SetReport(nullptr); }
  QList<SaveFailure> told;
};

TEST_F(UnsavedChangesTest, ARunOfFailuresIsToldOnceAndEndsWhenEveryKindHasSavedAgain) {
  CUnsavedChanges& changes = CUnsavedChanges::Instance();
  changes.Failed(UnsavedKind::Plays, SaveFailure::DiskFull);
  changes.Failed(UnsavedKind::Settings, SaveFailure::WriteError);
  changes.Failed(UnsavedKind::Plays, SaveFailure::DiskFull);
  EXPECT_EQ(told, QList<SaveFailure>{SaveFailure::DiskFull});

  // One kind saved while another still fails: the run goes on.
  changes.Saved(UnsavedKind::Plays);
  changes.Failed(UnsavedKind::Plays, SaveFailure::DiskFull);
  EXPECT_EQ(told.size(), 1);
  changes.Saved(UnsavedKind::Plays);
  changes.Saved(UnsavedKind::Settings);
  EXPECT_FALSE(changes.IsOutstanding(UnsavedKind::Settings));

  // Over: the next failure is told again. Songs refused stay so, whatever saves after them.
  changes.Failed(UnsavedKind::Library, SaveFailure::NoRights);
  changes.Saved(UnsavedKind::Plays);
  changes.Failed(UnsavedKind::UsageLog, SaveFailure::DiskFull);
  changes.Saved(UnsavedKind::UsageLog);
  changes.Failed(UnsavedKind::Plays, SaveFailure::DiskFull);
  EXPECT_EQ(told, (QList<SaveFailure>{SaveFailure::DiskFull, SaveFailure::NoRights}));
  EXPECT_TRUE(changes.IsOutstanding(UnsavedKind::Library));
}

// The usage log and the settings on a disk with no room: told once as a full disk; with room
// again both are written and the run of failures is over.
TEST_F(UnsavedChangesTest, TheUsageLogAndTheSettingsOnAFullDiskAreToldOnceAsAFullDisk) {
  RUN_TEST_AS(TestPrivilege::Root);
  FullDisk disk;
  SKIP_WITHOUT_FULL_DISK(disk);
  ConfTestProgram p;
  auto conf = p.MakeConf();
  conf->m_strDataPath = disk.Path();
  CVTLog log(*conf);
  log.AddLog(102, 971, kOperationCommand, nullptr, 1016);
  ASSERT_TRUE(disk.Fill());
  EXPECT_FALSE(log.Flush());
  EXPECT_EQ(conf->SaveConfig(), -1);
  EXPECT_EQ(told, QList<SaveFailure>{SaveFailure::DiskFull});
  EXPECT_TRUE(CUnsavedChanges::Instance().IsOutstanding(UnsavedKind::UsageLog));

  disk.Free();
  EXPECT_TRUE(log.Flush());
  EXPECT_EQ(conf->SaveConfig(), 0);
  EXPECT_FALSE(CUnsavedChanges::Instance().IsOutstanding(UnsavedKind::UsageLog));
  EXPECT_FALSE(CUnsavedChanges::Instance().IsOutstanding(UnsavedKind::Settings));
  ASSERT_TRUE(disk.Fill());
  EXPECT_EQ(conf->SaveConfig(), -1);
  EXPECT_EQ(told, (QList<SaveFailure>{SaveFailure::DiskFull, SaveFailure::DiskFull}));
}

}  // namespace
