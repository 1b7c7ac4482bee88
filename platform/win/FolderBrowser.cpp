#include "platform/win/FolderBrowser.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/win/ModalScope.h"

namespace win {

std::optional<QString> RunFolderBrowser(QWidget* parent, const QString& instruction, const QString& selection) {
  QDialog browser(parent);
  auto* folders = new QFileDialog(&browser, QString(), selection);
  // Qt's own folder view, so that the instruction can stand above it in the same window.
  folders->setOption(QFileDialog::DontUseNativeDialog);
  folders->setWindowFlags(Qt::Widget);
  folders->setFileMode(QFileDialog::Directory);
  folders->setOption(QFileDialog::ShowDirsOnly);
  // Without a caption Qt names the window for choosing a folder, in the program's language.
  browser.setWindowTitle(folders->windowTitle());
  auto* text = new QLabel(instruction, &browser);
  text->setObjectName(QStringLiteral("instruction"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(&browser);
  layout->addWidget(text);
  layout->addWidget(folders);
  QObject::connect(folders, &QFileDialog::finished, &browser, &QDialog::done);
  ModalScope scope(nullptr, [&browser] { browser.reject(); });
  if (browser.exec() != QDialog::Accepted || folders->selectedFiles().isEmpty()) return std::nullopt;
  return folders->selectedFiles().first();
}

}  // namespace win
