#pragma once
// Small windows the tests of the window layer use.

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win/AfxWin.h"

namespace wintest {

constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
// Its handler returns wParam * 2 and notes the thread it ran on.
constexpr UINT WM_TEST_DOUBLE = WM_USER + 3;

class ProbeWnd : public CWnd {
 public:
  // A hidden top-level window (owned when `owner` is given).
  BOOL CreatePopup(CWnd* owner = nullptr, DWORD style = WS_POPUP, DWORD exStyle = 0,
                   const RECT& rect = CRect(0, 0, 100, 100)) {
    return CreateEx(exStyle, QString(), QStringLiteral("probe"), style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, owner ? owner->m_hWnd : nullptr, 0);
  }
  BOOL CreateChild(CWnd* parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateEx(0, QString(), QString(), style, rect, parent, id);
  }

  std::vector<UINT> handled;
  int doubled = 0;
  std::atomic<std::thread::id> handlerThread{};

 protected:
  afx_msg LRESULT OnTestA(WPARAM, LPARAM) {
    handled.push_back(WM_TEST_A);
    return 0;
  }
  afx_msg LRESULT OnTestB(WPARAM, LPARAM) {
    handled.push_back(WM_TEST_B);
    return 0;
  }
  afx_msg LRESULT OnDouble(WPARAM wParam, LPARAM) {
    handlerThread = std::this_thread::get_id();
    ++doubled;
    return static_cast<LRESULT>(wParam * 2);
  }
  DECLARE_MESSAGE_MAP()
};

}  // namespace wintest
