#pragma once
// The command line of a timed benchmark: --seconds S (how long each measurement runs) and
// --rounds R (how many times it is made), beside the benchmark's own options.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

class BenchCommandLine {
 public:
  BenchCommandLine(int seconds, int rounds);

  // Reads the arguments; on an option it does not know, a missing value or a length that is no
  // positive number it says so with the usage and returns false. --help shows the usage and ends.
  bool Read(const QStringList& arguments);

  int Seconds() const { return m_secondsValue; }
  int Rounds() const { return m_roundsValue; }

  // The benchmark's own options and words are added here before Read, and read from it after.
  QCommandLineParser parser;

 private:
  bool Refuse(const QString& failure) const;

  QCommandLineOption m_seconds;
  QCommandLineOption m_rounds;
  int m_secondsValue = 0;
  int m_roundsValue = 0;
};
