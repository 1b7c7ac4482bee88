#include "online/web/PagePickers.h"

#include "core/Trace.h"
#include "online/web/PageTrust.h"
#include "online/web/ScriptDialogs.h"
#include "online/web/ServicePages.h"
#include "platform/win/FolderBrowser.h"

#include <QChildEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QWebEngineView>

namespace {

void SetMode(QFileDialog& dialog, QWebEnginePage::FileSelectionMode mode) {
  switch (mode) {
    case QWebEnginePage::FileSelectOpen:
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case QWebEnginePage::FileSelectOpenMultiple:
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case QWebEnginePage::FileSelectUploadFolder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
    case QWebEnginePage::FileSelectSave:
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      break;
  }
}

// Watches the widgets the browser makes: its colour picker is one (Qt WebEngine 6.4 opens a
// QColorDialog of the view, modal to its window).
class CColourPickerWatch : public QObject {
 public:
  explicit CColourPickerWatch(QWebEngineView* browser) : QObject(browser) { browser->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::ChildAdded) {
      // Made now: what it is shows once it is polished, as it is about to show.
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
        child->installEventFilter(this);
    } else if (watched != parent() && event->type() == QEvent::Polish) {
      if (auto* picker = qobject_cast<QColorDialog*>(watched)) picker->setWindowModality(Qt::NonModal);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void KeepPagePickersToTheirPage(QWebEngineView* browser) { new CColourPickerWatch(browser); }

QStringList ChoosePageFiles(const QWebEnginePage& page, const CPageTrust& trust, QWidget* view,
                            QWebEnginePage::FileSelectionMode mode, const QStringList& oldFiles) {
  TraceW("file chooser of %ls", qUtf16Printable(page.url().toString()));
  if (!PageDialogsShow()) return {};
  // A frame of another origin stops its own chooser (pagetrust.js); this holds where it could
  // not. The report of the input that opened the chooser may still be on its way, and nothing of
  // the page's comes while this runs: what is known by now decides.
  if (const QString frame = trust.FrameInputWithin(kUserActivationLifespanMs); !frame.isEmpty()) {
    TraceW("file chooser refused: the user's input was in a frame of another origin (%ls) of %ls",
           qUtf16Printable(frame), qUtf16Printable(page.url().toString()));
    return {};
  }
  const QString origin = WebOrigin(page.url());
  // What the page named: a file name to save as, or a file chosen before (a full path).
  const QFileInfo old(oldFiles.value(0));
  QFileDialog dialog(nullptr, QStringLiteral("选择文件 - %1").arg(origin.isEmpty() ? page.url().toString() : origin),
                     win::PickerStartFolder(old.isAbsolute() ? old.absolutePath() : QString()));
  SetMode(dialog, mode);
  if (!old.fileName().isEmpty()) dialog.selectFile(old.fileName());
  win::ShowDetailColumnsWhole(dialog);
  RunPageDialog(dialog, view);
  return dialog.result() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
