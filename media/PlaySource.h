#pragma once
// How the playback core opens a song's source. Pure text work, any thread.

#include <QString>

// The schemes are matched case-sensitively, as the core always did: "http://" and "https://"
// (over TLS, by the rules of every transfer: platform/net/HttpTrust.h) are HTTP, with fallback
// addresses and pre-buffering; "mms://" is MMS; anything else is a local path.
enum class PlaySource { LocalFile, Http, Mms };
PlaySource PlaySourceOf(const QString& source);
