#pragma once
// Audio files made at test time with the ffmpeg command, and raw tag blocks.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Makes a 44100 Hz sine file of `seconds` at `path` ("mp3" or "wma" by extension) with no
// tags; `extraArgs` go before the output (e.g. -metadata). False when ffmpeg fails.
bool MakeAudioFile(const QString& path, int channels, const QStringList& extraArgs = {}, int seconds = 2);

// The 128-byte ID3v1 block with the given raw field bytes (cut or zero-padded).
QByteArray Id3v1Block(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                      const QByteArray& year);

// Copies `from` to `to`, replacing `to`.
bool CopyFile(const QString& from, const QString& to);
