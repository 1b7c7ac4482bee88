// Every suite writes down its tests that did not run (GTEST_SKIP), with why, as lines
// "Suite.Test<TAB>reason" appended to the file SONVIA_NOT_RUN_FILE names. CTest counts a suite
// with such tests as passed; the test command lists them after its results (scripts/not-run.sh).
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class NotRunRecord : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { m_reason.clear(); }

  void OnTestPartResult(const testing::TestPartResult& part) override {
    if (!part.skipped()) return;
    if (!m_reason.empty()) m_reason += "; ";
    m_reason += part.message();
  }

  void OnTestEnd(const testing::TestInfo& test) override {
    const char* file = std::getenv("SONVIA_NOT_RUN_FILE");
    if (!file || !*file || !test.result()->Skipped()) return;
    std::string reason = m_reason.empty() ? std::string("no reason given") : m_reason;
    for (char& c : reason)
      if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    const std::string line = std::string(test.test_suite_name()) + '.' + test.name() + '\t' + reason + '\n';
    const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      ADD_FAILURE() << "cannot write down the test that did not run in " << file;
      return;
    }
    // One write a line: the suites that run at the same time append whole lines.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      ADD_FAILURE() << "cannot write down the test that did not run in " << file;
    ::close(fd);
  }

  std::string m_reason;
};

// Before main: the suites use GoogleTest's own main.
const bool kRecording = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new NotRunRecord);
  return true;
}();

}  // namespace
