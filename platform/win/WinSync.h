#pragma once
// Critical sections are recursive mutexes, as Win32's are. `std::lock_guard` works on both.

#include <mutex>

using CRITICAL_SECTION = std::recursive_mutex;
inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->lock(); }
inline void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->unlock(); }

class CCriticalSection : public std::recursive_mutex {
 public:
  int Lock() { return lock(), 1; }
  int Unlock() { return unlock(), 1; }
};
