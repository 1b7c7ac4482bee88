// The suite runs in one Qt widget application (headless) in a Chinese locale, as the player's
// users run it (font families then carry their Chinese names), with the UI texts the player
// starts with, the committed skin kit as the skin folder and its layout loaded.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "common/TestEnv.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"

namespace {

// The headless platform cannot raise windows or grab the mouse and says so each time.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support raise()")) ||
      message.contains(QLatin1String("does not support grabbing the mouse")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class LyricViewsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_windows_lyrics";
    static char* argv[] = {name, nullptr};
    qputenv("LANG", "zh_CN.UTF-8");
    qInstallMessageHandler(QuietHandler);
    m_home = std::make_unique<ScopedTestHome>();
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SelectUIText(936);
    // The assets folder is laid out as the program folder: "skin/" and "resource/".
    const QString assets = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/");
    os::SetProgramFolderOverride(assets);
    CVTConf::GetInstance()->m_strSkinPath = assets + QStringLiteral("skin/");
    CSkinPosManage::GetInstance()->Load(assets + QStringLiteral("skin/pos.xml"));
    CVTSkinEngine::GetInstance()->ResetTheme();
  }
  void TearDown() override {
    m_app.reset();
    m_home.reset();
  }

 private:
  std::unique_ptr<ScopedTestHome> m_home;
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new LyricViewsEnvironment);

}  // namespace
