#pragma once
// The numbers of the service tasks (CVTServiceClient's task threads). The start-up work, the
// controller and the service all start tasks by these numbers.

namespace service_task {

inline constexpr int kCheckPlayGroups = 5;    // the controller's timer 40; after a login
inline constexpr int kGroupSongs = 6;         // songs of the current node's cloud list
inline constexpr int kUploadLogFile = 8;      // the operation-log file of an earlier run
inline constexpr int kUploadLog = 9;          // the controller's timer 12
inline constexpr int kManualUpdateCheck = 11; // the controller's timer 45
inline constexpr int kStartReport = 15;       // the start-up work
inline constexpr int kMenu = 17;              // the recommendation menu, from the start-up work
inline constexpr int kRandomSongs = 18;       // random songs for the current node
inline constexpr int kAutoUpdateCheck = 19;   // the controller's timer 52

}  // namespace service_task
