// bassplay: plays one file or address through the audio engine, the way the player does,
// and prints its state, position and file positions twice a second until the end.
//
//   bassplay [--volume V] [--seek SECONDS] [--eq GAIN_DB] [--no-wma] [--for SECONDS] SOURCE
//
// SOURCE is a path, or an "http://", "https://" or "mms://" address. SDL_AUDIODRIVER picks
// the output (e.g. "dummy" for none, "disk" with SDL_DISKAUDIOFILE to capture the samples).

#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char* StateName(DWORD state) {
  switch (state) {
    case BASS_ACTIVE_PLAYING: return "playing";
    case BASS_ACTIVE_STALLED: return "stalled";
    case BASS_ACTIVE_PAUSED: return "paused";
    default: return "stopped";
  }
}

// BASS reports failure as -1 in an unsigned 64-bit value; it is printed as a dash, so a position
// that does not apply leaves the line readable.
std::string FilePos(HSTREAM stream, DWORD mode) {
  const QWORD value = BASS_StreamGetFilePosition(stream, mode);
  return value == static_cast<QWORD>(-1) ? std::string("-") : std::to_string(value);
}

// Exit code 2 marks a wrong command line, while main returns 1 when the output or the source
// cannot be opened.
int Usage() {
  std::fprintf(stderr,
               "usage: bassplay [--volume V] [--seek SECONDS] [--eq GAIN_DB] [--no-wma] "
               "[--for SECONDS] SOURCE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  float volume = 1.0f;
  // A negative value means the option was not given: no seek here, and no time limit for the limit
  // below. Zero is therefore a real value for both.
  double seek = -1;
  double eqGain = 0;
  bool eq = false;
  bool wma = true;
  double limit = -1;
  const char* source = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option that needs a value but comes last fails its own test, falls through to the check
    // for a leading dash and ends in the usage text.
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--volume") && hasValue) volume = std::strtof(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--seek") && hasValue) seek = std::strtod(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--eq") && hasValue) eq = true, eqGain = std::strtod(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--no-wma")) wma = false;
    else if (!std::strcmp(argv[i], "--for") && hasValue) limit = std::strtod(argv[++i], nullptr);
    else if (argv[i][0] == '-' || source) return Usage();
    else source = argv[i];
  }
  if (!source) return Usage();

  // A missing plugin is only reported, since sources that do not need it can still play.
  if (wma && !BASS_PluginLoad("./plugins/basswma.dll", 0)) {
    std::printf("plugin load failed (code %d)\n", BASS_ErrorGetCode());
  }
  if (!BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr)) {
    std::printf("BASS_Init failed (code %d)\n", BASS_ErrorGetCode());
    return 1;
  }
  const bool address = std::strstr(source, "://") != nullptr;
  const auto opening = std::chrono::steady_clock::now();
  // An address stream is created with AUTOFREE and frees itself at its end; a file stream stays
  // valid and merely stops. The loop below has an exit for each of these ends.
  const HSTREAM stream = address
      ? BASS_StreamCreateURL(source, 0, BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE, nullptr, nullptr)
      : BASS_StreamCreateFile(FALSE, source, 0, 0, 0);
  const double openMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opening).count();
  if (!stream) {
    std::printf("open failed (code %d) after %.1f ms\n", BASS_ErrorGetCode(), openMs);
    BASS_Free();
    return 1;
  }
  const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  std::printf("opened in %.1f ms, length %s bytes (%.3f s)\n", openMs,
              length == static_cast<QWORD>(-1) ? "unknown" : std::to_string(length).c_str(),
              BASS_ChannelBytes2Seconds(stream, length));
  if (eq) {
    // One effect carries all ten bands; each BASS_FXSetParameters call sets the band named by
    // lBand. All get the same gain, and the loop count must match the number of centres.
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    const float centres[] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};
    // The bandwidth of 2.5 octaves is in force, so Q stays 0.
    BASS_BFX_PEAKEQ band{0, 2.5f, 0, 0, static_cast<float>(eqGain), BASS_BFX_CHANALL};
    for (int i = 0; i < 10; ++i) {
      band.lBand = i;
      band.fCenter = centres[i];
      if (!BASS_FXSetParameters(fx, &band)) std::printf("equaliser band %d: code %d\n", i, BASS_ErrorGetCode());
    }
  }
  BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, volume);
  // Done before playback starts, so nothing is heard from the old position. If it fails, the
  // stream plays from where it stands.
  if (seek >= 0 && !BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, seek), BASS_POS_BYTE)) {
    std::printf("seek failed (code %d)\n", BASS_ErrorGetCode());
  }
  // FALSE means no restart, which keeps the position set by the seek.
  if (!BASS_ChannelPlay(stream, FALSE)) std::printf("play failed (code %d)\n", BASS_ErrorGetCode());

  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    const DWORD state = BASS_ChannelIsActive(stream);
    // The error code belongs to the latest BASS call, so it must be read before
    // BASS_ChannelGetPosition replaces it. It tells a freed stream from one that has only stopped.
    const bool gone = BASS_ErrorGetCode() == BASS_ERROR_HANDLE;
    const QWORD pos = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    if (gone) {
      std::printf("stream freed itself at its end\n");
      break;
    }
    std::printf("%-8s pos %9.3f s  file current %s download %s end %s connected %s\n",
                StateName(state), BASS_ChannelBytes2Seconds(stream, pos),
                FilePos(stream, BASS_FILEPOS_CURRENT).c_str(), FilePos(stream, BASS_FILEPOS_BUFFER).c_str(),
                FilePos(stream, BASS_FILEPOS_END).c_str(), FilePos(stream, BASS_FILEPOS_CONNECTED).c_str());
    std::fflush(stdout);
    // Tested after printing, so the final stopped state also gets its line.
    if (state == BASS_ACTIVE_STOPPED) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The limit is checked once per line, about every half second: with --for 1.2 the lines come
    // near 0, 0.5, 1.0 and 1.5 s, and the last one ends the run. With --for 0 a single line is
    // printed.
    if (limit >= 0 && elapsed >= limit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  BASS_StreamFree(stream);
  BASS_Free();
  return 0;
}
