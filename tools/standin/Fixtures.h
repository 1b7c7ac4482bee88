#pragma once
// The fixture replies of the stand-in service: built into the library (tools/standin/fixtures)
// or read from a folder of the same layout. A file whose name holds ".gbk." is written in UTF-8
// and served in the ANSI code page (GB18030), as the service sends those replies.

#include <string>
#include <utility>
#include <vector>

namespace standin {

// The bytes of fixture `name` (for example "method/start.gbk.xml"); empty when missing.
std::string LoadFixture(const std::string& folder, const std::string& name);

// Replaces every "{base}" with `baseUrl`.
std::string FillBase(std::string text, const std::string& baseUrl);

// A small 24-bit BMP picture (the default cover).
std::string MakeBitmap(int width, int height);

// The songs the stand-in's pages and replies offer (MP3 files made with the build), each with
// the path it is served at ("/media/101.mp3").
std::vector<std::pair<std::string, std::string>> Songs();

}  // namespace standin
