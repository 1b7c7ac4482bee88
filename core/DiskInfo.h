#pragma once
// The serial number of the machine's first disk, for the host id.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The text of IDENTIFY data words first..last: each word's high byte, then its low byte (the
// ATA order of identify strings), with every zero byte and every blank dropped.
QByteArray ConvertIdentifyString(const std::uint16_t* words, int first, int last);

class CDiskInfo {
 public:
  virtual ~CDiskInfo() = default;

  // Reads the serial of the disk (only drive 0 is ever asked for). 0 and `serial` set on
  // success; -1 when the drive cannot be opened, -2 when it reports no ATA device, -3 when
  // the IDENTIFY request fails; `serial` is left as it was on failure. Blocks only on a local
  // device query.
  int ReadDriveSerial(int drive, QString& serial);

  // From the last successful read: the model (at most 40 characters) and the serial (at most
  // 20), ANSI bytes.
  const char* Model() const { return m_szModel; }
  const char* Serial() const { return m_szSerial; }

  // Takes the 256 words of an IDENTIFY reply: model from words 27 to 46, serial from 10 to 19.
  void SetIdentifyData(const std::array<std::uint16_t, 256>& words);

 private:
  char m_szModel[64] = {};
  char m_szSerial[64] = {};
};
