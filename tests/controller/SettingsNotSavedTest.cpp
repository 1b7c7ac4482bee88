// Settings that cannot be saved are told to the user once for a run of failed saves, the
// exit's save included, as changes not saved, and every save tries again.

#include "ControllerFixture.h"

#include "core/UIText.h"
#include "core/VTConf.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace {

using SettingsNotSavedTest = ControllerTest;

// The boxes that told of changes not saved.
qsizetype Told(const QStringList& calls) {
  const QString notice = g_UIText.ChangesNotSavedFormat.Str().section(u'%', 0, 0);
  return std::count_if(calls.begin(), calls.end(), [&notice](const QString& call) {
    return call.startsWith(QStringLiteral("MessageBox ") + notice);
  });
}

TEST_F(SettingsNotSavedTest, TheUserIsToldOnceUntilASaveSucceedsAgain) {
  StartController();
  CVTConf* conf = CVTConf::GetInstance();
  const QString data = conf->m_strDataPath;
  const QString nowhere = ProgramFolder() + QStringLiteral("gone/");
  ASSERT_EQ(conf->SaveConfig(), 0);

  conf->m_strDataPath = nowhere;
  EXPECT_EQ(conf->SaveConfig(), -1);
  EXPECT_EQ(conf->SaveConfig(), -1);
  ASSERT_TRUE(PumpUntil([this] { return Told(m_views->calls) > 0; }));
  // Everything queued has run: a second failure of the same run is not told again.
  conf->m_strDataPath = data;
  ASSERT_EQ(conf->SaveConfig(), 0);
  bool queuedRan = false;
  QMetaObject::invokeMethod(qApp, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(PumpUntil([&queuedRan] { return queuedRan; }));
  EXPECT_EQ(Told(m_views->calls), 1);

  // Saved again in between: the next failure, the exit's here, is told again.
  conf->m_nVolume = 12;
  conf->m_strDataPath = nowhere;
  m_controller->ExitPlayer();
  EXPECT_TRUE(PumpUntil([this] { return Told(m_views->calls) == 2; }));
  ASSERT_TRUE(PumpUntil([this] { return m_controller->ExitFinished(); }, 30000));
  conf->m_strDataPath = data;
  m_controller.reset();
  EXPECT_FALSE(QFile::exists(nowhere + QStringLiteral("Config.xml")));
}

}  // namespace
