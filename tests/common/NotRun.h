#pragma once
// A test that cannot run where it runs skips (GTEST_SKIP) with why; the test command lists every
// such test after the results (NotRunRecord.cpp, scripts/not-run.sh). CI runs as root on a
// machine with what the tests need and fails on each test not run there, but for those whose
// reason starts with kMachineLacks: what the machine itself does not have (a device, a file
// system where the test needs it), which no privilege gives.
inline constexpr char kMachineLacks[] = "the machine has no ";
