/*
 * Decides where pickers open and runs the folder browser, a QDialog that holds an instruction
 * label above an embedded QFileDialog. RunFolderBrowser takes its start folder from
 * PickerStartFolder and its column widths from ShowDetailColumnsWhole; the embedded dialog's
 * result closes the outer one and becomes its result.
 */
#include "platform/win/FolderBrowser.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QStandardPaths>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/win/ModalScope.h"

namespace win {

QString PickerStartFolder(const QString& named) {
  if (!named.isEmpty() && QFileInfo(named).isDir()) return named;
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
  return QDir::homePath();
}

void ShowDetailColumnsWhole(QFileDialog& dialog) {
  // Found by the object name the view has inside Qt's own dialog; without such a child nothing
  // changes.
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  QHeaderView* header = details->header();
  // Otherwise the last column would compete with the name in column 0 for the spare width.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

std::optional<QString> RunFolderBrowser(QWidget* parent, const QString& instruction, const QString& selection) {
  QDialog browser(parent);
  auto* folders = new QFileDialog(&browser, QString(), PickerStartFolder(selection));
  // Qt's own folder view, so that the instruction can stand above it in the same window.
  folders->setOption(QFileDialog::DontUseNativeDialog);
  // As a plain widget it sits in the layout instead of opening a window of its own.
  folders->setWindowFlags(Qt::Widget);
  folders->setFileMode(QFileDialog::Directory);
  folders->setOption(QFileDialog::ShowDirsOnly);
  ShowDetailColumnsWhole(*folders);
  // Without a caption Qt names the window for choosing a folder, in the program's language.
  browser.setWindowTitle(folders->windowTitle());
  auto* text = new QLabel(instruction, &browser);
  text->setObjectName(QStringLiteral("instruction"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(&browser);
  layout->addWidget(text);
  layout->addWidget(folders);
  // Passes accept or cancel on to the outer window, so that exec below returns with the same
  // result.
  QObject::connect(folders, &QFileDialog::finished, &browser, &QDialog::done);
  ModalScope scope(nullptr, [&browser] { browser.reject(); });
  if (browser.exec() != QDialog::Accepted || folders->selectedFiles().isEmpty()) return std::nullopt;
  return folders->selectedFiles().first();
}

}  // namespace win
