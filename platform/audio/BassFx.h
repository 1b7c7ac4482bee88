#pragma once
// The effects add-on: a peak equaliser of any number of bands on one effect handle.

#include "platform/audio/Bass.h"

// BASS_ChannelSetFX type.
#define BASS_FX_BFX_PEAKEQ 0x10004

// lChannel: which audio channels a band acts on.
#define BASS_BFX_CHANALL (-1)
#define BASS_BFX_CHANNONE 0
#define BASS_BFX_CHAN1 1
#define BASS_BFX_CHAN2 2

// One band of the peak equaliser, set with BASS_FXSetParameters. Setting a band number that
// does not exist yet adds the band. A band at 0 dB passes the samples through unchanged.
struct BASS_BFX_PEAKEQ {
  int lBand;         // 0 .. 127
  float fBandwidth;  // in octaves (0.1 ..); takes precedence over fQ when above 0
  float fQ;          // used when fBandwidth is 0
  float fCenter;     // in Hz, 1 .. below half the output rate
  float fGain;       // in dB
  int lChannel;      // BASS_BFX_CHAN* bits, or BASS_BFX_CHANALL
};
