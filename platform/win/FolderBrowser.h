#pragma once
// The desktop's folder browser: a window under the standard title for choosing a folder, with
// the caller's instruction (which may run over several lines) above the folders, as the
// browser of Win32 shows it. User-interface thread.

#include <QString>
#include <optional>

class QWidget;

namespace win {

// The folder chosen, or nullopt when the browser was cancelled or closed. `parent`: the
// window it stays above (may be null).
std::optional<QString> RunFolderBrowser(QWidget* parent, const QString& instruction, const QString& selection);

}  // namespace win
