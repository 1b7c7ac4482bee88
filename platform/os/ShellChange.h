#pragma once
// Shell change events: what the shell reports about files, folders and drives, and the
// call that tells the desktop about a change made by the program.

#include <cstdint>

namespace os {

constexpr long SHCNE_RENAMEITEM = 0x00000001;
constexpr long SHCNE_CREATE = 0x00000002;
constexpr long SHCNE_DELETE = 0x00000004;
constexpr long SHCNE_MKDIR = 0x00000008;
constexpr long SHCNE_RMDIR = 0x00000010;
constexpr long SHCNE_MEDIAINSERTED = 0x00000020;
constexpr long SHCNE_MEDIAREMOVED = 0x00000040;
constexpr long SHCNE_DRIVEREMOVED = 0x00000080;
constexpr long SHCNE_DRIVEADD = 0x00000100;
constexpr long SHCNE_UPDATEDIR = 0x00001000;
constexpr long SHCNE_UPDATEITEM = 0x00002000;
constexpr long SHCNE_RENAMEFOLDER = 0x00020000;
constexpr long SHCNE_ASSOCCHANGED = 0x08000000;
constexpr long SHCNE_ALLEVENTS = 0x7FFFFFFF;

constexpr std::uint32_t SHCNF_IDLIST = 0x0000;

// Tells the desktop about a change. SHCNE_ASSOCCHANGED refreshes the desktop's database of
// applications in the user's folder when its tool ("update-desktop-database") is installed,
// waiting at most 10 seconds for it; other events need no telling here. Any thread.
void SHChangeNotify(long eventId, std::uint32_t flags, const void* item1, const void* item2);

}  // namespace os
