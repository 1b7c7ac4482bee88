#pragma once
// The check of every page of the data files (CheckPages) on a thread of its own, so that it
// runs beside the start-up's read of the same files instead of before it: a damaged page
// inside a file that opens is found at every start without delaying the window.
//
// Threading: made, asked and destroyed by one thread (the start-up's load); the check's own
// thread touches nothing but the object, and is joined by Damaged or the destructor.

#include <QString>
#include <QStringList>
#include <thread>

class CPageCheck {
 public:
  // Starts checking the files at `paths`, in order.
  explicit CPageCheck(QStringList paths);
  // Waits for the check.
  ~CPageCheck();
  CPageCheck(const CPageCheck&) = delete;
  CPageCheck& operator=(const CPageCheck&) = delete;

  // Waits for the check: the paths of the files whose pages are damaged.
  QStringList Damaged();

 private:
  const QStringList m_paths;
  QStringList m_damaged;
  std::thread m_thread;
};
