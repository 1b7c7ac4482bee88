#include "DialogTestSupport.h"

#include "core/VTLog.h"

void Click(CWnd& dialog, int id) {
  const HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  ::SendMessage(control, BM_CLICK, 0, 0);
}

BOOL IsItemEnabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)); }

QStringList TakeOperations() {
  CVTLog& log = *CVTLog::GetInstance();
  QStringList operations;
  for (const QString& line : log.TakeFront(log.QueuedCount())) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 18) {
      operations << QStringLiteral("malformed: ") + line;
      continue;
    }
    QString operation = fields[3] + u' ' + fields[4] + u' ' + fields[17];
    if (fields[5] != u"1") operation += QStringLiteral(" kind ") + fields[5];
    if (!fields[10].isEmpty()) operation += QStringLiteral(" song ") + fields[10];
    operations << operation;
  }
  return operations;
}

MessageBoxRecorder::MessageBoxRecorder()
    : m_hook([this](const win::test::MessageBoxRequest& request) {
        boxes << request.text + u'|' + request.caption;
        texts << request.text;
        return IDOK;
      }) {}

FolderPickerAnswer::FolderPickerAnswer(const QString& folder)
    : m_hook([this, folder](const win::test::FolderPickerRequest& request) -> std::optional<QString> {
        titles << request.title;
        if (folder.isEmpty()) return std::nullopt;
        return folder;
      }) {}

void DialogTest::SetUp() {
  StartController();
  m_app.m_pMainWnd = m_controller.get();
  TakeOperations();
}

void DialogTest::TearDown() { m_app.m_pMainWnd = nullptr; }

INT_PTR DialogTest::RunModal(CDialog& dialog, const std::vector<win::test::ModalScript::Step>& steps) {
  win::test::ModalScript script;
  for (const auto& step : steps) script.Then(step);
  // A dialog still open after the last step is ended, so that a failing test cannot hang.
  bool leftOpen = false;
  script.Then([&leftOpen](CWnd& modal) {
    leftOpen = true;
    static_cast<CDialog&>(modal).EndDialog(-2);
  });
  const INT_PTR result = dialog.DoModal();
  EXPECT_FALSE(leftOpen) << "the dialog was still open after the last step";
  EXPECT_LE(script.Remaining(), 1u) << "the dialog closed before every step ran";
  return result;
}
