#pragma once
// Test hook: runs modal loops step by step. While a ModalScript exists, every modal loop
// (CDialog::DoModal, CWnd::RunModalLoop, and so the program's main loop) takes the next step
// each time it has handled the events that were waiting, and hands it the window whose loop
// runs. A step may start a nested modal loop; the nested loop takes the following steps
// until it ends. User-interface thread only; one script at a time.
//
//   win::test::ModalScript script;
//   script.Then([&](CWnd& dlg) { EXPECT_FALSE(owner.IsWindowEnabled()); })
//         .Then([&](CWnd& dlg) { static_cast<CDialog&>(dlg).EndDialog(IDOK); });
//   EXPECT_EQ(dialog.DoModal(), IDOK);

#include <deque>
#include <functional>

class CWnd;

namespace win::test {

class ModalScript {
 public:
  using Step = std::function<void(CWnd& modalWindow)>;
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  ModalScript& Then(Step step);
  size_t Remaining() const { return m_steps.size(); }

  // For the modal loop: the active script, or null.
  static ModalScript* Active();
  // Runs the next step on `modalWindow`; false when there is none.
  bool RunNext(CWnd& modalWindow);

 private:
  std::deque<Step> m_steps;
  ModalScript* m_previous;
};

}  // namespace win::test
