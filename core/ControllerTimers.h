#pragma once
// The controller's timers with their periods, and the filters of the library's list offers that
// its commands use. The start-up work and the service tasks arm some of these timers too.

#include "platform/win/WinTypes.h"

namespace controller {

inline constexpr UINT_PTR kTimerMonitor = 1;        // playback monitor and end of track
inline constexpr UINT_PTR kTimerTrim = 3;           // working-set trim
inline constexpr UINT_PTR kTimerConnection = 10;    // connection state
inline constexpr UINT_PTR kTimerLogUpload = 12;     // operation-log upload (task 9)
inline constexpr UINT_PTR kTimerSpare = 23;         // set by the start-up work; no action
inline constexpr UINT_PTR kTimerLyrics = 38;        // lyrics of the current song ready
inline constexpr UINT_PTR kTimerGroupsSync = 40;    // cloud play-group check (task 5)
inline constexpr UINT_PTR kTimerExitWait = 42;      // the exit waits for the start-up work
inline constexpr UINT_PTR kTimerManualUpdate = 45;  // one-shot: task 11
inline constexpr UINT_PTR kTimerCover = 50;         // cover picture arrived
inline constexpr UINT_PTR kTimerAutoUpdate = 52;    // one-shot after start: task 19
inline constexpr UINT_PTR kTimerSession = 104;      // login session keep-alive
inline constexpr UINT_PTR kTimerDecoderLoad = 105;  // one-shot once the main window shows

inline constexpr UINT kMonitorMs = 1000;
inline constexpr UINT kTrimMs = 10000;
inline constexpr UINT kConnectionMs = 1000;
inline constexpr UINT kLyricsMs = 500;
inline constexpr UINT kGroupsSyncMs = 60000;
inline constexpr UINT kLogUploadMs = 60000;
inline constexpr UINT kSpareMs = 300000;
inline constexpr UINT kExitWaitMs = 200;
inline constexpr UINT kCoverMs = 1000;
inline constexpr UINT kAutoUpdateMs = 1000;
inline constexpr UINT kSessionMs = 900000;
// After the events of the first show: the module's loading holds the dynamic loader, which the
// first paint may need.
inline constexpr UINT kDecoderLoadMs = 1;

// Filters of CVTMediaData::UpdateMediaInAllNodes.
inline constexpr int kFilterAllLists = -1;
inline constexpr int kFilterAllButConditionLists = -2;
inline constexpr int kFilterNoList = 22;

}  // namespace controller
