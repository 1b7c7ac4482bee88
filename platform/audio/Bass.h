#pragma once
// The audio engine: streams from files and addresses, played through the default output.
//
// Every function may be called from any thread. A function that fails returns its failure
// value (0 / FALSE, -1 as a QWORD, a negative double) and records the reason for the
// calling thread, read with BASS_ErrorGetCode (0 after a call that succeeded). A handle that
// was freed, or never existed, is an error (BASS_ERROR_HANDLE), never a crash, even while
// another thread frees it.
//
// Texts (paths, addresses, plug-in names) are UTF-8. Every stream plays at 44100 Hz,
// 16-bit, stereo: byte positions and lengths count 4 bytes per sample frame.

#include <cstdint>

typedef std::uint32_t DWORD;
typedef std::uint64_t QWORD;
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef DWORD HSTREAM;  // a stream (also usable where a channel is asked for)
typedef DWORD HFX;      // an effect on a channel
typedef DWORD HPLUGIN;  // a loaded plug-in

// Error codes of BASS_ErrorGetCode.
#define BASS_OK 0
#define BASS_ERROR_MEM 1        // out of memory
#define BASS_ERROR_FILEOPEN 2   // the file or address could not be opened
#define BASS_ERROR_DRIVER 3     // no audio driver is available
#define BASS_ERROR_HANDLE 5     // the handle is not (or no longer) valid
#define BASS_ERROR_FORMAT 6     // the output format is not supported
#define BASS_ERROR_POSITION 7   // the position is beyond the stream
#define BASS_ERROR_INIT 8       // BASS_Init has not succeeded
#define BASS_ERROR_SSL 10       // no trusted TLS connection to an "https://" server
#define BASS_ERROR_ALREADY 14   // already initialised, paused or loaded
#define BASS_ERROR_ILLTYPE 19   // unknown effect or attribute type
#define BASS_ERROR_ILLPARAM 20  // an argument is not valid
#define BASS_ERROR_DEVICE 23    // the output device could not be opened
#define BASS_ERROR_NOPLAY 24    // the channel is not playing
#define BASS_ERROR_NOTAVAIL 37  // not available for this stream
#define BASS_ERROR_TIMEOUT 40   // the server did not answer in time
#define BASS_ERROR_FILEFORM 41  // the data is not a supported audio format
#define BASS_ERROR_CODEC 44     // no decoder for the audio in the file
#define BASS_ERROR_ABORTED 1000 // the open was abandoned (BASS_AbortOpens)
#define BASS_ERROR_UNKNOWN (-1)

// BASS_Init: the default output device.
#define BASS_DEVICE_DEFAULT (-1)

// Stream flags.
#define BASS_STREAM_AUTOFREE 0x40000  // free the stream when it ends or is stopped
#define BASS_STREAM_STATUS 0x800000   // accepted for addresses; status texts are not passed on

// BASS_ChannelIsActive.
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2  // playing, but waiting for data
#define BASS_ACTIVE_PAUSED 3

// Position modes.
#define BASS_POS_BYTE 0

// BASS_StreamGetFilePosition modes.
#define BASS_FILEPOS_CURRENT 0    // the byte the decoder reads next
#define BASS_FILEPOS_DOWNLOAD 1   // bytes downloaded (a local file: its size)
#define BASS_FILEPOS_END 2        // the file's size; -1 when a server did not give it
#define BASS_FILEPOS_CONNECTED 4  // an address: 1 while downloading, 0 once it ended or broke off
#define BASS_FILEPOS_BUFFER 5     // bytes held in the download buffer (a local file: its size)

// Attributes.
#define BASS_ATTRIB_VOL 2  // 0 (silent) to 1 (full)

// BASS_SetConfig / BASS_GetConfig options (milliseconds).
#define BASS_CONFIG_NET_TIMEOUT 11      // connecting to a server (default 5000)
#define BASS_CONFIG_NET_READTIMEOUT 37  // a server sending nothing (default 10000)
#define BASS_CONFIG_IDLE_CLOSE 1001     // once no stream plays and the output has played out
                                        // what it held, it closes after this long (default 0;
                                        // an addition of this engine)

// Called with downloaded data; not supported here (pass no procedure).
typedef void DOWNLOADPROC(const void* buffer, DWORD length, void* user);

// Starts the engine for the output device: device BASS_DEVICE_DEFAULT (the device SDL_AUDIODRIVER
// and the driver's own settings choose), which opens when a stream first plays; freq: 44100;
// flags: 0; win and clsid are ignored.
// FALSE: BASS_ERROR_ALREADY, BASS_ERROR_DEVICE (not the default device), BASS_ERROR_DRIVER (no
// output driver starts), BASS_ERROR_FORMAT, BASS_ERROR_ILLPARAM.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
// Stops and frees every stream and effect, closes the device and joins every engine thread
// (downloads included). Calls that are opening a stream meanwhile fail. FALSE: BASS_ERROR_INIT.
BOOL BASS_Free();
// The calling thread's last error; 0 when its last call succeeded.
int BASS_ErrorGetCode();
// What the calling thread's last error was about, for the trace; empty unless the error was
// BASS_ERROR_SSL: then the line says which server refused and why (an addition of this engine).
const char* BASS_ErrorGetText();

// Network timeouts (BASS_CONFIG_NET_*), in milliseconds. They apply to streams created
// afterwards. FALSE / -1: BASS_ERROR_ILLTYPE, BASS_ERROR_ILLPARAM (0 is not a timeout).
BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);

// Enables a plug-in by its file name; no code is loaded. The WMA plug-in ("basswma.dll" in
// any folder) enables WMA (ASF) files and MMS addresses. flags: 0.
// 0: BASS_ERROR_FILEOPEN (not a known plug-in), BASS_ERROR_ALREADY, BASS_ERROR_ILLPARAM.
HPLUGIN BASS_PluginLoad(const char* file, DWORD flags);
// Disables one plug-in, or all with 0. FALSE: BASS_ERROR_HANDLE.
BOOL BASS_PluginFree(HPLUGIN handle);

// A stream over a whole local file (MP3, or WMA with the plug-in). mem: FALSE; file: a UTF-8
// path; offset and length: 0; flags: 0 or BASS_STREAM_AUTOFREE.
// 0: BASS_ERROR_INIT, BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM, BASS_ERROR_CODEC,
// BASS_ERROR_NOTAVAIL (memory streams, offsets), BASS_ERROR_ILLPARAM, BASS_ERROR_ABORTED.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// A stream from an "http://" or "https://" address, downloaded whole into memory on a thread
// of its own while it plays, or from an "mms://" address (with the WMA plug-in). Blocks until
// the server answered and the format is known, within the network timeouts. An "https://"
// address goes over TLS by the rules of every transfer of the programs
// (platform/net/HttpTrust.h): a server whose certificate is not trusted for its name fails
// with BASS_ERROR_SSL before any request is sent.
// offset: 0; flags: BASS_STREAM_STATUS and BASS_STREAM_AUTOFREE; proc: none.
// 0: BASS_ERROR_INIT, BASS_ERROR_FILEOPEN, BASS_ERROR_SSL, BASS_ERROR_TIMEOUT,
// BASS_ERROR_FILEFORM, BASS_ERROR_CODEC, BASS_ERROR_NOTAVAIL, BASS_ERROR_ILLPARAM,
// BASS_ERROR_ABORTED.
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC* proc, void* user);
// Abandoning opens (an addition of this engine). Opening a stream blocks until the file or
// the server has answered, up to the network timeouts. BASS_AbortOpens (any thread) makes
// every open in progress fail at once with BASS_ERROR_ABORTED, and so every later open of a
// thread whose ticket it has outdated. A thread that opens on behalf of a request that may
// be withdrawn takes a ticket (BASS_OpenTicket), then checks that the request still stands,
// then opens: an abort between the check and the open is not missed. A thread without a
// ticket is affected only by aborts while it opens. Both always succeed.
BOOL BASS_OpenTicket();
BOOL BASS_AbortOpens();

// The output device's state. It opens when a stream first plays and runs (BASS_ACTIVE_PLAYING)
// only while one plays or waits for data to play; stopped, paused or ended, the last stream
// leaves it (BASS_ACTIVE_PAUSED) to play out what it holds, a few buffers, and after
// BASS_CONFIG_IDLE_CLOSE more it closes (BASS_ACTIVE_STOPPED, as before a stream played or
// without BASS_Init), so that nothing wakes the sound server; the next play opens it again.
DWORD BASS_IsStarted();
// Loads the decoding module on a thread of the engine, so that the first stream does not wait
// for it (an addition of this engine; BASS_Free joins the thread). Without BASS_Init (before
// it, or after BASS_Free) it loads on the calling thread, as no BASS_Free would join a thread.
// Always succeeds.
BOOL BASS_LoadDecoder();

// A file position (BASS_FILEPOS_*) in bytes. -1: BASS_ERROR_HANDLE, BASS_ERROR_NOTAVAIL
// (the mode does not apply to the stream, or the server gave no length), BASS_ERROR_ILLPARAM.
QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode);
// Stops the stream and frees it with its effects. FALSE: BASS_ERROR_HANDLE.
BOOL BASS_StreamFree(HSTREAM handle);

// Starts or resumes; restart TRUE (or a stream that has ended) starts from the beginning.
// FALSE: BASS_ERROR_HANDLE, BASS_ERROR_DEVICE (the output device could not be opened).
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// FALSE: BASS_ERROR_HANDLE, BASS_ERROR_NOPLAY (not playing), BASS_ERROR_ALREADY (paused).
BOOL BASS_ChannelPause(DWORD handle);
// Stops (the position stays); frees a BASS_STREAM_AUTOFREE stream. FALSE: BASS_ERROR_HANDLE.
BOOL BASS_ChannelStop(DWORD handle);
// BASS_ACTIVE_*; BASS_ACTIVE_STOPPED also for an invalid handle (BASS_ERROR_HANDLE).
DWORD BASS_ChannelIsActive(DWORD handle);
// In bytes (mode BASS_POS_BYTE). The length is estimated from the file until the decoder
// reaches the file's real end, then exact; a decoder that stopped early (a read of the file
// failed) leaves the estimate. -1: BASS_ERROR_HANDLE, BASS_ERROR_NOTAVAIL (unknown length),
// BASS_ERROR_ILLPARAM.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
// The length in bytes that decoding found (an addition of this engine): known once the decoder
// has read the file from its first frame to its real end. -1: BASS_ERROR_NOTAVAIL until then,
// and for good when decoding stopped early (a read that failed, as on a pulled drive or a share
// that gave up, a file cut while it played), BASS_ERROR_HANDLE.
QWORD BASS_ChannelGetDecodedLength(DWORD handle);
// The byte of the stream being heard: while it plays, what it put into the output device's
// latest buffer (some 46 ms) is not yet. -1: BASS_ERROR_HANDLE, BASS_ERROR_ILLPARAM.
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
// Moves the play position (rounded down to a sample frame); the decoder follows on its own
// thread. FALSE: BASS_ERROR_HANDLE, BASS_ERROR_POSITION (beyond the length),
// BASS_ERROR_NOTAVAIL (unknown length), BASS_ERROR_ILLPARAM.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
// Byte count <-> seconds. Negative / -1: BASS_ERROR_HANDLE, BASS_ERROR_ILLPARAM.
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos);
// BASS_ATTRIB_VOL: 0 or more, applied at once. FALSE: BASS_ERROR_HANDLE, BASS_ERROR_ILLTYPE,
// BASS_ERROR_ILLPARAM.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);

// Attaches an effect (BassFx.h); a higher priority runs first. The effect lives as long as
// the channel. 0: BASS_ERROR_HANDLE, BASS_ERROR_ILLTYPE.
HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority);
// Sets an effect's parameters from its record. FALSE: BASS_ERROR_HANDLE, BASS_ERROR_ILLPARAM.
BOOL BASS_FXSetParameters(HFX handle, const void* params);
