#pragma once
// The ids the player names itself with: the client id of the installation, the run id of
// each start, the MAC text, the first adapter's address and gateway, and the host id of the
// machine ("hostid.dat" in the user folder); "clientid.dat" beside the program records them.
//
// Threading: start-up runs all of it on the user-interface thread before any worker thread
// that reads the ids starts. The machine is reached through IMachineFacts so that tests can
// stand in for it.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class CVTConf;

using MacAddress = std::array<std::uint8_t, 6>;

struct AdapterList {
  std::vector<MacAddress> macs;  // every adapter's address, in the system's order
  QString strFirstIp;            // the first adapter's IP address text
  QString strFirstGateway;       // its first gateway's IP address text
};

class IMachineFacts {
 public:
  virtual ~IMachineFacts() = default;
  // A new UUID as lower-case hexadecimal groups joined by '-'; empty when none could be made.
  virtual QString CreateUuidText() = 0;
  // False when the adapter list cannot be fetched.
  virtual bool GetAdapters(AdapterList& adapters) = 0;
  // The serial of disk `drive`, with CDiskInfo::ReadDriveSerial's results.
  virtual int ReadDriveSerial(int drive, QString& serial) = 0;
};

// The facts of this machine, from the OS layer.
IMachineFacts& SystemMachineFacts();

// Six counters starting at 0xFF, each adapter's bytes added modulo 256, as
// "%02X:%02X:%02X:%02X:%02X:%02X".
QString FormatMacText(const std::vector<MacAddress>& macs);

// Start-up, after "Config.xml" and "server.xml" are read: a new client id when it is empty
// (it stays empty for this run when no UUID can be made).
void MakeClientIdIfEmpty(CVTConf& conf, IMachineFacts& facts);

struct RunIds {
  QString strRunId;      // empty when no UUID could be made
  QString strClientIp;   // only at a start that makes the MAC text
  QString strGatewayIp;
};

// The controller's start-up: the run id, the MAC text when the stored one is "0" or empty,
// and the host id, read from "hostid.dat" when it holds 32 hexadecimal digits and made anew
// (and written) otherwise. A file that cannot be written leaves the id in use for this run.
RunIds SettleMachineIds(CVTConf& conf, IMachineFacts& facts);

// Writes "clientid.dat" in the program folder ("<client id> <tpid> <MAC text>", ANSI, no line
// end) when it does not exist; never changes an existing one. False when it could not be made.
bool WriteClientIdFile(CVTConf& conf);
