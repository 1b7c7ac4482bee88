#pragma once
// The desktop's folder browser: a window under the standard title for choosing a folder, with
// the caller's instruction (which may run over several lines) above the folders, as the
// browser of Win32 shows it. User-interface thread.

#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace win {

// The folder chosen, or nullopt when the browser was cancelled or closed. `parent`: the
// window it stays above (may be null).
std::optional<QString> RunFolderBrowser(QWidget* parent, const QString& instruction, const QString& selection);

// Where a picker opens when its caller names no folder: the user's music folder (the desktop's
// XDG music folder) when it exists, else the home folder; never the folder the program was
// started from. A folder named and existing is kept.
QString PickerStartFolder(const QString& named);

// The detail columns of Qt's own file dialog (size, type, date) as wide as what they show, the
// name taking the rest: by default the later ones are cut ("Wi… 音频", "2026/1… 11:14").
void ShowDetailColumnsWhole(QFileDialog& dialog);

}  // namespace win
