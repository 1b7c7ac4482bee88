#include "common/TestPrivileges.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in the child: the privilege it was started with.
constexpr char kChildMark[] = "SONVIA_TEST_PRIVILEGE";
// A child that could not take the privilege ends with this, its reason written to kReasonFd
// (and the error output).
constexpr int kCannotTake = 77;
constexpr int kReasonFd = 3;

const char* Name(TestPrivilege privilege) {
  switch (privilege) {
    case TestPrivilege::NormalUser:
      return "normal-user";
    case TestPrivilege::Root:
      return "root";
    case TestPrivilege::OwnMounts:
      return "own-mounts";
  }
  return "?";
}

bool Has(TestPrivilege privilege) { return privilege == TestPrivilege::NormalUser ? ::geteuid() != 0 : ::geteuid() == 0; }

// Only async-signal-safe calls between fork and exec: the test program may have threads.
[[noreturn]] void Fail(const char* step) {
  const int error = errno;
  const char* reason = std::strerror(error);
  (void)!::write(2, "test child: cannot ", 19);
  (void)!::write(2, step, std::strlen(step));
  (void)!::write(2, ": ", 2);
  (void)!::write(2, reason, std::strlen(reason));
  (void)!::write(2, "\n", 1);
  (void)!::write(kReasonFd, step, std::strlen(step));
  (void)!::write(kReasonFd, ": ", 2);
  (void)!::write(kReasonFd, reason, std::strlen(reason));
  ::_exit(kCannotTake);
}

bool WriteProcFile(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
  ::close(fd);
  return written;
}

// Formats "0 <id> 1" into `out` without the C library's locale machinery.
void IdMap(char* out, unsigned id) {
  char digits[16];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + id % 10);
  while ((id /= 10) != 0);
  *out++ = '0';
  *out++ = ' ';
  while (n) *out++ = digits[--n];
  std::strcpy(out, " 1");
}

// The child's side, after fork: takes the privilege, then runs the test program again. `reason`
// is the pipe its reason goes into when it cannot (closed by the run).
[[noreturn]] void BecomeAndRun(TestPrivilege privilege, unsigned uid, unsigned gid, char* const argv[], char* const envp[],
                               int reason) {
  if (::dup2(reason, kReasonFd) < 0) ::_exit(kCannotTake);
  ::fcntl(kReasonFd, F_SETFD, FD_CLOEXEC);
  if (privilege == TestPrivilege::NormalUser) {
    if (::setgroups(0, nullptr) != 0) Fail("drop the groups");
    if (::setgid(kNobodyId) != 0) Fail("take the group nobody");
    if (::setuid(kNobodyId) != 0) Fail("become nobody");
    // The sanitizers' leak check stops the threads by tracing them, which a process that
    // changed its user may not allow itself.
    ::prctl(PR_SET_DUMPABLE, 1);
  } else if (uid != 0) {
    char uidMap[32], gidMap[32];
    IdMap(uidMap, uid);
    IdMap(gidMap, gid);
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) Fail("make a user namespace");
    if (!WriteProcFile("/proc/self/setgroups", "deny") || !WriteProcFile("/proc/self/uid_map", uidMap) ||
        !WriteProcFile("/proc/self/gid_map", gidMap))
      Fail("map the user into its namespace");
  } else if (privilege == TestPrivilege::OwnMounts) {
    if (::unshare(CLONE_NEWNS) != 0) Fail("make a mount namespace");
  }
  if (privilege != TestPrivilege::NormalUser && (uid != 0 || privilege == TestPrivilege::OwnMounts) &&
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    Fail("keep its mounts to itself");
  // The child goes with the test program when that is ended.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::execve(argv[0], argv, envp);
  Fail("run the test program");
}

// The test's outcome as the child's gtest report gives it.
struct ChildResult {
  bool ran = false;
  bool skipped = false;
  QString skipReason;
};

ChildResult ResultOf(const QString& xmlFile, const QString& suite, const QString& name) {
  ChildResult result;
  QFile file(xmlFile);
  if (!file.open(QIODevice::ReadOnly)) return result;
  QXmlStreamReader xml(&file);
  bool inTest = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("testcase")) inTest = false;
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("testcase")) {
      const QXmlStreamAttributes a = xml.attributes();
      inTest = a.value(QLatin1String("classname")) == suite && a.value(QLatin1String("name")) == name;
      if (inTest) {
        result.ran = a.value(QLatin1String("status")) == QLatin1String("run");
        result.skipped = a.value(QLatin1String("result")) == QLatin1String("skipped");
      }
    } else if (inTest && xml.name() == QLatin1String("skipped")) {
      // "file:line", then the reason.
      result.skipReason = xml.attributes().value(QLatin1String("message")).toString().section(u'\n', 1).trimmed();
    }
  }
  return result;
}

// What the pipe's other end wrote before it was closed.
QByteArray ReadAll(int fd) {
  QByteArray text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<qsizetype>(n));
  }
  return text;
}

// Runs the current test in a child with the privilege and records its outcome here.
void RunInChild(TestPrivilege privilege) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const QString suite = QString::fromUtf8(test->test_suite_name());
  const QString name = QString::fromUtf8(test->name());

  QTemporaryDir folder;
  if (!folder.isValid()) {
    ADD_FAILURE() << "no temporary folder for the test's child";
    return;
  }
  const QString output = folder.path() + QStringLiteral("/result.xml");
  const bool dropping = privilege == TestPrivilege::NormalUser;
  if (dropping && ::chown(QFile::encodeName(folder.path()).constData(), kNobodyId, kNobodyId) != 0) {
    ADD_FAILURE() << "cannot give the child's folder to nobody";
    return;
  }

  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) {
    ADD_FAILURE() << "cannot find the test program";
    return;
  }
  program[length] = '\0';
  std::vector<QByteArray> words{program, "--gtest_filter=" + (suite + u'.' + name).toUtf8(),
                                "--gtest_output=xml:" + QFile::encodeName(output)};

  const QByteArray mine = QFile::encodeName(folder.path());
  std::vector<QByteArray> environment;
  for (char** variable = environ; *variable; ++variable) {
    const QByteArray entry(*variable);
    const QByteArray key = entry.left(entry.indexOf('='));
    // The test is written down as not run (NotRunRecord.cpp) here, with the child's reason.
    if (key == kChildMark || key == "SONVIA_NOT_RUN_FILE") continue;
    if (dropping && (key == "HOME" || key == "TMPDIR" || key == "XDG_RUNTIME_DIR")) continue;
    environment.push_back(entry);
  }
  environment.push_back(QByteArray(kChildMark) + '=' + Name(privilege));
  if (dropping)
    for (const char* key : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"}) environment.push_back(QByteArray(key) + '=' + mine);

  std::vector<char*> argv, envp;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (QByteArray& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const unsigned uid = ::getuid(), gid = ::getgid();
  int reasonPipe[2];
  if (::pipe2(reasonPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make the pipe of the test's child";
    return;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(reasonPipe[0]);
    ::close(reasonPipe[1]);
    ADD_FAILURE() << "cannot start the test's child";
    return;
  }
  if (child == 0) BecomeAndRun(privilege, uid, gid, argv.data(), envp.data(), reasonPipe[1]);
  ::close(reasonPipe[1]);
  const QByteArray cannot = ReadAll(reasonPipe[0]);
  ::close(reasonPipe[0]);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const char* as = Name(privilege);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotTake && !cannot.isEmpty()) {
    GTEST_SKIP() << "not run: no child process as " << as << " can be had here: it cannot " << cannot.constData();
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the test failed in its child process as " << as << " (its output is above)";
    return;
  }
  const ChildResult result = ResultOf(output, suite, name);
  if (result.skipped) GTEST_SKIP() << qPrintable(result.skipReason) << " (in its child process as " << as << ")";
  if (!result.ran) ADD_FAILURE() << "the child process as " << as << " did not run the test";
}

}  // namespace

bool RunsAs(TestPrivilege privilege) {
  const QByteArray mark = qgetenv(kChildMark);
  if (!mark.isEmpty()) {
    // The child: it runs the test itself, and only with what it was started for.
    if (mark != Name(privilege)) {
      ADD_FAILURE() << "the test's child was started as " << mark.constData() << ", not as " << Name(privilege);
      return false;
    }
    if (!Has(privilege)) {
      ADD_FAILURE() << "the test's child does not have the privilege " << Name(privilege);
      return false;
    }
    return true;
  }
  if (privilege != TestPrivilege::OwnMounts && Has(privilege)) return true;
  RunInChild(privilege);
  return false;
}
