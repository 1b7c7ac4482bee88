#pragma once
// How soon a player's pause, volume change and seek reach the ear: from the command to the change
// heard at the sink's monitor (SinkMonitor) — the sound going silent, getting quieter, reaching
// the song's silent tail. The monitor is recorded only meanwhile: its own stream costs the server.

#include <QString>
#include <functional>

class PulseServer;

// Milliseconds; -1 for one not measured (the command failed, or no change was heard in time).
struct Latency {
  double pause = -1, seek = -1, volume = -1;
};

// A command as the player's users send it: `aim` readies it before the clock starts (the pointer
// goes to the control), `send` is the command itself; each answers whether it went.
struct PlayerCommand {
  std::function<bool()> send;
  std::function<bool()> aim;  // none: nothing to ready
};

// A player's commands.
struct PlayerControls {
  PlayerCommand pause, resume;
  PlayerCommand quieter, louder;          // to a tenth of the volume, and back up
  PlayerCommand seekToSilence, seekBack;  // into the song's silent tail, and back to music
};

// Sends each command and its undoing in turn, while the player plays the song on `server`;
// nothing is measured while nothing is heard. A message on stderr when the sink's monitor cannot
// be recorded.
Latency MeasureLatency(const PulseServer& server, const PlayerControls& controls);
