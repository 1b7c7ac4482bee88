#include "controller/SkinStartup.h"

#include "core/Trace.h"
#include "core/VTConf.h"
#include "ui/SkinManager.h"
#include "ui/VTSkinEngine.h"

namespace {

// An old or hand-edited "ColorConfig" outside 0 to 2 still picks a theme.
int FoldThemeIndex(int index) { return index < 0 || index > 2 ? index % 3 : index; }

}  // namespace

void StartSkin(CVTSkinEngine& engine, CVTConf& conf) {
  engine.SetApplyOptions(engine.GetApplyOptions() | kSkinApplyToApplication);
  const QString skinFile = conf.m_strAppPath + QStringLiteral("/skin/sonvia.skin");
  if (!engine.LoadSkin(skinFile))
    TraceA("skin: %s is not in use; the controls keep the system colours", qUtf8Printable(skinFile));
  // After the skin: its colours are the system colours from now on, or without one the
  // system's own, never an empty table.
  engine.SaveSystemColors();
  engine.SetAutoApplyNewThreads(FALSE);
  conf.m_nColorConfig = FoldThemeIndex(conf.m_nColorConfig);
  engine.ApplyTheme(conf.m_nColorConfig);
}
