#include "BenchCommandLine.h"

#include <cstdio>

namespace {

// A positive whole number, or 0.
int PositiveNumber(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value > 0 ? value : 0;
}

}  // namespace

BenchCommandLine::BenchCommandLine(int seconds, int rounds)
    : m_seconds(QStringLiteral("seconds"), QStringLiteral("How long each measurement runs."), QStringLiteral("S"),
                QString::number(seconds)),
      m_rounds(QStringLiteral("rounds"), QStringLiteral("How many times each measurement is made."),
               QStringLiteral("R"), QString::number(rounds)) {
  parser.addHelpOption();
  parser.addOption(m_seconds);
  parser.addOption(m_rounds);
}

bool BenchCommandLine::Read(const QStringList& arguments) {
  if (!parser.parse(arguments)) return Refuse(parser.errorText());
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  m_secondsValue = PositiveNumber(parser.value(m_seconds));
  m_roundsValue = PositiveNumber(parser.value(m_rounds));
  if (!m_secondsValue) return Refuse(QStringLiteral("--seconds takes a positive number"));
  if (!m_roundsValue) return Refuse(QStringLiteral("--rounds takes a positive number"));
  return true;
}

bool BenchCommandLine::Refuse(const QString& failure) const {
  std::fprintf(stderr, "%s\n\n%s", qPrintable(failure), qPrintable(parser.helpText()));
  return false;
}
