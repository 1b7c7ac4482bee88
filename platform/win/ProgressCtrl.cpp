/*
 * Runs the progress bar control as a Qt progress bar driven by Win32's PBM_ messages. The members
 * of CProgressCtrl send the messages, ClassProc changes the range, position and step kept in the
 * widget, and Show copies range and position to Qt, whose own value is never read back.
 * RegisterProgressClass ties the class name that Create asks for to the widget.
 */
#include "platform/win/ProgressCtrl.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

class ProgressWidget : public WndWidget<QProgressBar> {
 public:
  ProgressWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<QProgressBar>(parent) {
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    Show();
  }

  void ApplyStyle(DWORD style, DWORD) override {
    setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Back to a signed 32-bit number: SetPos(-5) arrives as a huge unsigned wParam and must be -5
    // again before it is clamped.
    const int value = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
      case PBM_SETRANGE: {
        const LRESULT previous = MAKELRESULT(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
        // The limits are signed 16-bit halves: 0xFFF6 has to become -10, not 65526.
        SetRange(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        return previous;
      }
      case PBM_SETRANGE32: {
        const LRESULT previous = MAKELRESULT(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
        SetRange(value, static_cast<int>(lParam));
        return previous;
      }
      case PBM_GETRANGE:
        if (lParam) {
          auto* range = reinterpret_cast<int*>(lParam);  // {low, high}
          range[0] = m_min;
          range[1] = m_max;
        }
        return wParam ? m_min : m_max;
      case PBM_SETPOS:
        return Move(value);
      case PBM_GETPOS:
        return m_pos;
      case PBM_DELTAPOS:
        return Move(m_pos + value);
      case PBM_SETSTEP: {
        const int previous = m_step;
        m_step = value;
        return previous;
      }
      case PBM_STEPIT: {
        const int previous = m_pos;
        // With range 0 to 100 and step 10, 95 goes to 105 and wraps to 5; landing exactly on 100
        // stays there. A negative step does not wrap: Move stops it at the minimum.
        int next = m_pos + m_step;
        // Past the end it starts over, as Win32's progress bar does.
        if (next > m_max) next = m_max > m_min ? (next - m_min) % (m_max - m_min) + m_min : m_min;
        Move(next);
        return previous;
      }
      default:
        return WndBridge::ClassProc(message, wParam, lParam);
    }
  }

 private:
  void SetRange(int low, int high) {
    m_min = low;
    // A high limit below the low one collapses to an empty range; std::clamp on the next line
    // needs its bounds in order.
    m_max = std::max(low, high);
    m_pos = std::clamp(m_pos, m_min, m_max);
    Show();
  }
  int Move(int pos) {
    const int previous = m_pos;
    m_pos = std::clamp(pos, m_min, m_max);
    Show();
    return previous;
  }
  void Show() {
    // An empty range is an empty bar (Qt would show a busy bar).
    setRange(m_min, m_max > m_min ? m_max : m_min + 1);
    // After setRange, because Qt ignores a value outside the range it currently has.
    setValue(m_pos);
  }

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_step = 10;
};

}  // namespace

void RegisterProgressClass() {
  AddWindowClass(ControlClass<ProgressWidget, CProgressCtrl>(QStringLiteral("msctls_progress32"), 0));
}

}  // namespace win::detail

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("msctls_progress32"), QString(), dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  int range[2] = {0, 0};
  SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(range));
  nLower = range[0];
  nUpper = range[1];
}
