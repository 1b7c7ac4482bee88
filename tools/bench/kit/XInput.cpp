#include "XInput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kClickGapMs = 800;  // two clicks closer than the double-click time are a double click
constexpr int kPollMs = 100;
// The main window and its minimise button, by their ids in the skin's layout.
constexpr int kMainWindow = 102;
constexpr int kMinimiseButton = 1024;

}  // namespace

bool XInput::Run(const QStringList& arguments, QString* out) const {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), m_display);
  xdotool.setProcessEnvironment(environment);
  xdotool.start(QStringLiteral("xdotool"), arguments);
  if (!xdotool.waitForFinished(kTimeoutMs) || xdotool.exitCode() != 0) return false;
  if (out) *out = QString::fromUtf8(xdotool.readAllStandardOutput());
  return true;
}

bool XInput::Use(const QString& window) {
  QString geometry;
  if (window.isEmpty() || !Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}) ||
      !Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &geometry))
    return false;
  m_window = window;
  for (const QString& field : geometry.split(u'\n')) {
    if (field.startsWith(QStringLiteral("X="))) m_origin.setX(field.mid(2).toInt());
    if (field.startsWith(QStringLiteral("Y="))) m_origin.setY(field.mid(2).toInt());
  }
  return true;
}

bool XInput::FindWindow(qint64 pid, const QString& title) {
  QString ids;
  if (!Run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid), QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)},
           &ids))
    return false;
  return Use(ids.split(u'\n', Qt::SkipEmptyParts).value(0));
}

QStringList XInput::WindowsOfSize(qint64 pid, QSize size) const {
  QString ids;
  Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
       QStringLiteral("--name"), QString()},
      &ids);
  QStringList matching;
  for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
    QString geometry;
    if (!Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &geometry)) continue;
    QSize shown;
    for (const QString& field : geometry.split(u'\n')) {
      if (field.startsWith(QStringLiteral("WIDTH="))) shown.setWidth(field.mid(6).toInt());
      if (field.startsWith(QStringLiteral("HEIGHT="))) shown.setHeight(field.mid(7).toInt());
    }
    if (shown == size) matching << id;
  }
  return matching;
}

bool XInput::WaitForWindowOfSize(qint64 pid, QSize size, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  do {
    const QStringList windows = WindowsOfSize(pid, size);
    if (!windows.isEmpty()) return Use(windows.front());
    QThread::msleep(kPollMs);
  } while (clock.elapsed() < timeoutMs);
  return false;
}

bool XInput::WaitUntilNoWindowOfSize(qint64 pid, QSize size, int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  do {
    if (WindowsOfSize(pid, size).isEmpty()) return true;
    QThread::msleep(kPollMs);
  } while (clock.elapsed() < timeoutMs);
  return false;
}

bool XInput::Click(QPoint at, const QString& modifiers) const {
  QThread::msleep(kClickGapMs);
  const QPoint screen = m_origin + at;
  QStringList arguments{QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())};
  if (!modifiers.isEmpty()) arguments << QStringLiteral("keydown") << modifiers;
  arguments << QStringLiteral("click") << QStringLiteral("1");
  if (!modifiers.isEmpty()) arguments << QStringLiteral("keyup") << modifiers;
  return Run(arguments);
}

bool XInput::MoveTo(QPoint at) const {
  QThread::msleep(kClickGapMs);
  const QPoint screen = m_origin + at;
  return Run({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
}

bool XInput::Click() const { return Run({QStringLiteral("click"), QStringLiteral("1")}); }

bool XInput::Wheel(QPoint at, bool down) const {
  const QPoint screen = m_origin + at;
  return Run({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()), QStringLiteral("click"),
              down ? QStringLiteral("5") : QStringLiteral("4")});
}

bool XInput::Key(const QString& keys) const { return Run({QStringLiteral("key"), keys}); }

bool XInput::Shot(const QString& file) const {
  QProcess import;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), m_display);
  import.setProcessEnvironment(environment);
  import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
  return import.waitForFinished(kTimeoutMs) && import.exitCode() == 0;
}

bool SkinControlRect(const QString& layout, int window, int control, QRect* place, QSize* windowSize) {
  QFile file(layout);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString text = QString::fromLatin1(file.readAll());
  const QRegularExpression wnd(QStringLiteral(R"(<wnd id="%1">(.*?)</wnd>)").arg(window),
                               QRegularExpression::DotMatchesEverythingOption);
  const QString controls = wnd.match(text).captured(1);
  const auto entry = [&controls](int id, QRect* rect, int* align) {
    const QRegularExpression ctrl(
        QStringLiteral(R"re(<ctrl id="%1" x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)" aligntype="(\d+)")re").arg(id));
    const QRegularExpressionMatch m = ctrl.match(controls);
    if (!m.hasMatch()) return false;
    *rect = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    *align = m.captured(5).toInt();
    return true;
  };
  QRect own, rect;
  int align = 0, ignored = 0;
  if (!entry(window, &own, &ignored) || !entry(control, &rect, &align)) return false;
  const int left = align == 1 ? own.width() - rect.x() : rect.x();
  *place = QRect(left, rect.y(), rect.width(), rect.height());
  if (windowSize) *windowSize = own.size();
  return true;
}

bool SkinControlCentre(const QString& layout, int window, int control, QPoint* centre, QSize* windowSize) {
  QRect rect;
  if (!SkinControlRect(layout, window, control, &rect, windowSize)) return false;
  *centre = QPoint(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
  return true;
}

bool HideInTray(XInput& input, qint64 pid, const QString& layout, int timeoutMs) {
  QPoint minimise;
  QSize mainSize;
  return SkinControlCentre(layout, kMainWindow, kMinimiseButton, &minimise, &mainSize) &&
         input.FindWindow(pid, QStringLiteral("Sonvia")) && input.Click(minimise) &&
         input.WaitUntilNoWindowOfSize(pid, mainSize, timeoutMs);
}
