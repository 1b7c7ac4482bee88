#pragma once
// What the layer asks the desktop's window system where Qt has no word for it. User-interface
// thread.

#include <optional>

namespace win {

// Whether the partly transparent pixels of translucent windows (layered windows' per-pixel and
// constant alpha) are blended with what lies under them: on X11 only while a compositing
// manager runs, else they show at full strength over black. Always on other platforms (Wayland,
// the headless one).
bool TranslucencyComposited();

// Whether OpenGL on this display may draw in hardware: on X11 only where the server offers
// direct rendering (DRI3, DRI2 or NVIDIA's GLX) and software drawing is not asked for
// (LIBGL_ALWAYS_SOFTWARE); without it Mesa draws in software on the processor (Xvfb, a remote
// display). True on other platforms, which choose for themselves.
bool OpenGLMayUseHardware();

}  // namespace win

namespace win::test {

// While set, TranslucencyComposited answers this instead of asking the window system.
void OverrideTranslucencyComposited(std::optional<bool> composited);

}  // namespace win::test
