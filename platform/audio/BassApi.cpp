// The API's functions: argument checks, the calling thread's error code, and the engine.

#include "platform/audio/Bass.h"
#include "platform/audio/Engine.h"
#include "platform/audio/OutputFormat.h"
#include "platform/audio/Plugins.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

using audio::Channel;
using audio::Engine;

namespace {

thread_local int t_lastError = BASS_OK;
thread_local std::string t_lastText;

constexpr QWORD kFailedQword = static_cast<QWORD>(-1);

// Records `error` for the calling thread; returns `result` when it is BASS_OK, else `failure`.
template <typename T>
T Answer(int error, T result, T failure) {
  t_lastError = error;
  t_lastText.clear();
  return error == BASS_OK ? result : failure;
}

BOOL Answer(int error) { return Answer<BOOL>(error, TRUE, FALSE); }

// Runs `call` on the channel of `handle`; BASS_ERROR_HANDLE when there is none.
template <typename Call>
int OnChannel(DWORD handle, Call call) {
  const std::shared_ptr<Channel> channel = Engine::Instance().Find(handle);
  return channel ? call(*channel) : BASS_ERROR_HANDLE;
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* /*win*/, const void* /*clsid*/) {
  return Answer(Engine::Instance().Init(device, freq, flags));
}

BOOL BASS_Free() { return Answer(Engine::Instance().Free()); }

int BASS_ErrorGetCode() { return t_lastError; }

const char* BASS_ErrorGetText() { return t_lastText.c_str(); }

BOOL BASS_SetConfig(DWORD option, DWORD value) {
  if (option == BASS_CONFIG_IDLE_CLOSE) {
    if (value > 600000) return Answer(BASS_ERROR_ILLPARAM);
    Engine::Instance().SetIdleCloseMs(static_cast<int>(value));
    return Answer(BASS_OK);
  }
  if (option != BASS_CONFIG_NET_TIMEOUT && option != BASS_CONFIG_NET_READTIMEOUT) {
    return Answer(BASS_ERROR_ILLTYPE);
  }
  if (value == 0 || value > 600000) return Answer(BASS_ERROR_ILLPARAM);
  audio::NetTimeouts timeouts = Engine::Instance().Timeouts();
  (option == BASS_CONFIG_NET_TIMEOUT ? timeouts.connectMs : timeouts.readMs) =
      static_cast<int>(value);
  Engine::Instance().SetTimeouts(timeouts);
  return Answer(BASS_OK);
}

DWORD BASS_GetConfig(DWORD option) {
  const audio::NetTimeouts timeouts = Engine::Instance().Timeouts();
  if (option == BASS_CONFIG_NET_TIMEOUT) return Answer<DWORD>(BASS_OK, timeouts.connectMs, 0);
  if (option == BASS_CONFIG_NET_READTIMEOUT) return Answer<DWORD>(BASS_OK, timeouts.readMs, 0);
  if (option == BASS_CONFIG_IDLE_CLOSE) return Answer<DWORD>(BASS_OK, static_cast<DWORD>(Engine::Instance().IdleCloseMs()), 0);
  return Answer<DWORD>(BASS_ERROR_ILLTYPE, 0, static_cast<DWORD>(-1));
}

HPLUGIN BASS_PluginLoad(const char* file, DWORD flags) {
  int error = BASS_OK;
  const HPLUGIN plugin = audio::plugins::Load(file, flags, &error);
  return Answer<HPLUGIN>(error, plugin, 0);
}

BOOL BASS_PluginFree(HPLUGIN handle) { return Answer(audio::plugins::Free(handle)); }

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  if (mem || offset != 0 || length != 0) return Answer<HSTREAM>(BASS_ERROR_NOTAVAIL, 0, 0);
  if (!file || (flags & ~DWORD(BASS_STREAM_AUTOFREE))) {
    return Answer<HSTREAM>(BASS_ERROR_ILLPARAM, 0, 0);
  }
  HSTREAM stream = 0;
  const int error = Engine::Instance().CreateFile(static_cast<const char*>(file), flags, &stream);
  return Answer<HSTREAM>(error, stream, 0);
}

HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC* proc,
                             void* /*user*/) {
  if (offset != 0 || proc) return Answer<HSTREAM>(BASS_ERROR_NOTAVAIL, 0, 0);
  if (!url || (flags & ~DWORD(BASS_STREAM_AUTOFREE | BASS_STREAM_STATUS))) {
    return Answer<HSTREAM>(BASS_ERROR_ILLPARAM, 0, 0);
  }
  HSTREAM stream = 0;
  std::string failure;
  const int error = Engine::Instance().CreateUrl(url, flags, &stream, &failure);
  const HSTREAM answer = Answer<HSTREAM>(error, stream, 0);
  t_lastText = std::move(failure);
  return answer;
}

BOOL BASS_OpenTicket() {
  Engine::Instance().TakeTicket();
  return Answer(BASS_OK);
}

BOOL BASS_AbortOpens() {
  Engine::Instance().AbortOpens();
  return Answer(BASS_OK);
}

QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode) {
  QWORD position = 0;
  const int error = OnChannel(handle, [&](Channel& c) { return c.FilePosition(mode, &position); });
  return Answer(error, position, kFailedQword);
}

BOOL BASS_StreamFree(HSTREAM handle) { return Answer(Engine::Instance().FreeStream(handle)); }

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  return Answer(Engine::Instance().PlayStream(handle, restart != FALSE));
}

BOOL BASS_ChannelPause(DWORD handle) { return Answer(Engine::Instance().PauseStream(handle)); }

DWORD BASS_IsStarted() { return Engine::Instance().OutputState(); }

BOOL BASS_LoadDecoder() {
  Engine::Instance().PreloadDecoder();
  return Answer(BASS_OK);
}

BOOL BASS_ChannelStop(DWORD handle) { return Answer(Engine::Instance().StopStream(handle)); }

DWORD BASS_ChannelIsActive(DWORD handle) {
  DWORD active = BASS_ACTIVE_STOPPED;
  const int error = OnChannel(handle, [&](Channel& c) { return c.Activity(&active); });
  return Answer<DWORD>(error, active, BASS_ACTIVE_STOPPED);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
  if (mode != BASS_POS_BYTE) return Answer(BASS_ERROR_ILLPARAM, QWORD(0), kFailedQword);
  QWORD length = 0;
  const int error = OnChannel(handle, [&](Channel& c) { return c.Length(&length); });
  return Answer(error, length, kFailedQword);
}

QWORD BASS_ChannelGetDecodedLength(DWORD handle) {
  QWORD length = 0;
  const int error = OnChannel(handle, [&](Channel& c) { return c.DecodedLength(&length); });
  return Answer(error, length, kFailedQword);
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  if (mode != BASS_POS_BYTE) return Answer(BASS_ERROR_ILLPARAM, QWORD(0), kFailedQword);
  QWORD position = 0;
  const int error = OnChannel(handle, [&](Channel& c) { return c.Position(&position); });
  return Answer(error, position, kFailedQword);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
  if (mode != BASS_POS_BYTE) return Answer(BASS_ERROR_ILLPARAM);
  return Answer(OnChannel(handle, [&](Channel& c) { return c.SetPosition(pos); }));
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
  const int error = OnChannel(handle, [](Channel&) { return BASS_OK; });
  const double seconds = static_cast<double>(pos) / (audio::kOutputRate * audio::kBytesPerFrame);
  return Answer(error, seconds, -1.0);
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos) {
  int error = OnChannel(handle, [](Channel&) { return BASS_OK; });
  // Frames up to 2^60 keep the product exact in a QWORD.
  const double frames = std::floor(pos * audio::kOutputRate);
  if (error == BASS_OK && !(frames >= 0 && frames < 0x1p60)) error = BASS_ERROR_ILLPARAM;
  const QWORD bytes = error == BASS_OK ? static_cast<QWORD>(frames) * audio::kBytesPerFrame : 0;
  return Answer(error, bytes, kFailedQword);
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
  const std::shared_ptr<Channel> channel = Engine::Instance().Find(handle);
  if (!channel) return Answer(BASS_ERROR_HANDLE);
  if (attrib != BASS_ATTRIB_VOL) return Answer(BASS_ERROR_ILLTYPE);
  if (!(value >= 0 && std::isfinite(value))) return Answer(BASS_ERROR_ILLPARAM);
  return Answer(channel->SetVolume(value));
}

HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority) {
  HFX fx = 0;
  const int error = Engine::Instance().SetEffect(handle, type, priority, &fx);
  return Answer<HFX>(error, fx, 0);
}

BOOL BASS_FXSetParameters(HFX handle, const void* params) {
  return Answer(Engine::Instance().SetEffectParameters(handle, params));
}
