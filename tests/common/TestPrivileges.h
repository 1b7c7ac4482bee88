#pragma once
// Tests that need a normal user or root run as what they need, whoever runs the suite: the
// test is started again, alone, in a child process of the test program that has what it needs,
// and the child's result is the test's result (a failure there fails it, a skip there skips
// it, a child that cannot be had is a skip: never a pass).
//
//   TEST(Suite, Name) {
//     RUN_TEST_AS(TestPrivilege::NormalUser);
//     ...  // as a normal user from here on
//   }
//
// The child gets the environment of the test program; a child that drops to "nobody" gets a
// folder of its own for HOME, TMPDIR and XDG_RUNTIME_DIR (the caller's are not its).

enum class TestPrivilege {
  // Root runs the test as the unprivileged account "nobody" (uid and gid 65534).
  NormalUser,
  // A normal user runs the test as root of a user namespace of its own (with a mount namespace
  // of its own, so it can mount a tmpfs); root runs it in place.
  Root,
  // Root (of a user namespace, for a normal user) in a mount namespace of its own, always: what
  // the test mounts, or mounts over, is seen by nobody else and goes when the test ends.
  OwnMounts,
};

// True in the process that has the privilege: the test goes on there. False where a child ran
// the test in its stead: its result is recorded, and the test returns.
bool RunsAs(TestPrivilege privilege);

// The unprivileged account a root test drops to.
constexpr unsigned kNobodyId = 65534;

#define RUN_TEST_AS(privilege) \
  if (!RunsAs(privilege)) return; \
  else (void)0
