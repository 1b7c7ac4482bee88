#pragma once
// The largest size any window takes, whatever its layout, its size limits or its caller ask:
// what the screens together can show, and never less than kMinWindowBound, so that a layout
// drawn for a larger screen than the one here keeps its size. A window sized to a layout's
// extreme values (tens of thousands of pixels a side) would cost paints of billions of pixels
// and the display server gigabytes. User-interface thread.

#include <QSize>

namespace win {

inline constexpr int kMinWindowBound = 2048;

QSize MaxWindowSize();
// `size` with each side kept within MaxWindowSize (and at least 0).
QSize BoundedWindowSize(QSize size);

}  // namespace win
