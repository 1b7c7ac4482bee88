// The suite runs in one Qt widget application (headless) in the C locale, as many desktops run
// the player (the face lists must still offer the fonts by their Chinese names), with the UI
// texts the player starts with, the committed skin kit as the skin folder and its layout loaded.

#include <memory>

#include "common/TestEnv.h"
#include "common/WidgetTestApp.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "platform/os/Folders.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"

namespace {

std::unique_ptr<ScopedTestHome> g_home;

void PrepareSkin() {
  SelectUIText(936);
  // The assets folder is laid out as the program folder: "skin/" and "resource/".
  const QString assets = qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/");
  os::SetProgramFolderOverride(assets);
  CVTConf::GetInstance()->m_strSkinPath = assets + QStringLiteral("skin/");
  CSkinPosManage::GetInstance()->Load(assets + QStringLiteral("skin/pos.xml"));
  CVTSkinEngine::GetInstance()->ResetTheme();
}

[[maybe_unused]] const bool g_app = RegisterWidgetTestApp(
    "test_windows_lyrics", {.beforeApp =
                                [] {
                                  qputenv("LANG", "C.UTF-8");
                                  g_home = std::make_unique<ScopedTestHome>();
                                },
                            .afterApp = PrepareSkin,
                            .afterExit = [] { g_home.reset(); }});

}  // namespace
