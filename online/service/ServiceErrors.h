#pragma once
// What a failed service call reports with WM_VT_SERVICE_ERROR: wParam the failure, lParam the
// kind of call.

// wParam
inline constexpr int kServiceNoConnection = 3025;
inline constexpr int kServiceRequestFailed = 3026;  // or the reply was empty
inline constexpr int kServiceReplyUnreadable = 3027;

// lParam
inline constexpr int kServiceCallGeneral = 202;
inline constexpr int kServiceCallSongs = 207;     // calls that send or fetch songs
inline constexpr int kServiceCallUserInfo = 208;

// The results of a service call.
inline constexpr int kServiceHandled = 1;
inline constexpr int kServiceNoRoot = -1;
inline constexpr int kServiceUnparsable = 0;
inline constexpr int kServiceUnreachable = 2;
inline constexpr int kServiceFailed = 3;
