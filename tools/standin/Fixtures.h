#pragma once
// The fixture replies of the stand-in service: built into the library (tools/standin/fixtures)
// or read from a folder of the same layout. A file whose name holds ".gbk." is written in UTF-8
// and served in the ANSI code page (GB18030), as the service sends those replies.

#include <string>

namespace standin {

// The bytes of fixture `name` (for example "method/start.gbk.xml"); empty when missing.
std::string LoadFixture(const std::string& folder, const std::string& name);

// Replaces every "{base}" with `baseUrl`.
std::string FillBase(std::string text, const std::string& baseUrl);

// A small 24-bit BMP picture (the default cover).
std::string MakeBitmap(int width, int height);

// A WAV file of a sine tone (16-bit mono, 22050 Hz): the songs the stand-in's pages offer.
std::string MakeToneWav(int seconds, int hertz);

}  // namespace standin
