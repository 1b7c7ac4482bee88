#pragma once
// How long the engine waits for a server, in milliseconds.

namespace audio {

struct NetTimeouts {
  int connectMs = 5000;  // to connect and get an answer started
  int readMs = 10000;    // for the next bytes once connected
};

}  // namespace audio
