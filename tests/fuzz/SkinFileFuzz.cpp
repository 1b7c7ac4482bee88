/*
 * Loads arbitrary bytes as a skin file with a colour filter in place, and on success reads system
 * colours and redraws.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "ui/SkinManager.h"

namespace {

class Shift : public CSkinManagerColorFilter {
 public:
  // Flips fixed bits, so white 0x00FFFFFF becomes 0x00EFDFCF and a second pass restores it.
  void ApplyColorFilter(COLORREF& colour) override { colour ^= 0x00102030; }
};

}  // namespace

int FuzzSkinFile(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  CSkinManager manager;
  manager.SetApplyOptions(kSkinApplyToApplication);
  manager.AddColorFilter(new Shift);
  const QString path = fuzz::WriteInput(QStringLiteral("sonvia.skin"), data, size);
  if (manager.LoadSkin(path)) {
    fuzz::Require(manager.IsSkinLoaded(), "a loaded skin says so");
    for (int i = 0; i < 31; ++i) manager.GetSysColor(i);
    manager.RedrawAllControls();
  }
  return 0;
}
