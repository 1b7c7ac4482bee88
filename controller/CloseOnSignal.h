#pragma once
// Ends the player the way closing its controller window does when the process is asked to
// stop (SIGINT, SIGTERM, or SIGHUP: the terminal it was started from closed), from whatever
// point of the run the signal comes.
//
// CStopSignals takes the three signals for the whole run, from before anything is loaded: the
// handler only writes to a pipe, and a thread of its own reads it, notes the request and hands
// it to the controller window once there is one. Until then the start-up asks StopRequested
// at its steps and ends there. One object per process, made first thing in main.
//
// The exit must not wait for a user-interface thread that is held elsewhere (a call that does
// not return, a sound server that does not answer): from the stop on, that thread is asked
// to answer, and the exit's steps note that they moved on; when neither has happened for
// kExitStallMs, the process ends there. Every file the player writes is replaced whole or
// kept by its database's journal, so what was saved before stays.
//
// CCloseOnSignal is the controller window's side: on a stop it cancels every message box,
// menu, picker and dialog open above the window's modal loop and then posts WM_CLOSE to the
// window, so the exit runs in order on the user-interface thread instead of the process dying
// mid-write or waiting for the user; a stop that came before the window existed does the same
// as soon as it is made. Modal services stay refused until the object goes. Without a window
// (the start-up before the controller) it only cancels and refuses them. One object at a time;
// made and destroyed on the user-interface thread.

#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <thread>

class QObject;

class CStopSignals {
 public:
  CStopSignals();
  // Restores the signals' previous handling and stops the thread.
  ~CStopSignals();
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;

  // A stop signal has come during this run. Any thread.
  static bool StopRequested();
  // The start-up or the exit has moved on a step. Any thread.
  static void NoteProgress();
  // The exit has closed what it writes: a process ended from here on has lost nothing.
  static void NoteFilesClosed();

  // How long, after a stop, the user-interface thread may go without answering and the exit
  // without a step, before the process ends anyway.
  static constexpr int kExitStallMs = 4000;
  // The exit code of a process that had to be ended so.
  static constexpr int kStalledExitCode = 3;
  // The name of the thread that reads the stops, which never takes the signals itself.
  static constexpr char kReaderThreadName[] = "stop signals";

 private:
  int m_pipe[2] = {-1, -1};
  std::thread m_reader;
};

class CCloseOnSignal {
 public:
  // `atOnce` (may be empty) runs on the signals' thread as the stop comes (or here, when it came
  // before): what tells the threads of the start-up to end, without waiting for the window's thread.
  CCloseOnSignal(HWND window, std::function<void()> atOnce);
  ~CCloseOnSignal();
  CCloseOnSignal(const CCloseOnSignal&) = delete;
  CCloseOnSignal& operator=(const CCloseOnSignal&) = delete;

  // User-interface thread: the stop reaches the window.
  void Close();

 private:
  HWND m_window;
  bool m_cancelledModals = false;
  // Where the signals' thread delivers the stop; its queued deliveries go with it.
  std::unique_ptr<QObject> m_receiver;
};
