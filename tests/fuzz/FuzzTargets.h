#pragma once
// The fuzz entry points of the parsers of outside input. Each takes any bytes, must neither
// crash, hang nor allocate without bound on them, and aborts with the name of a promise its
// parser broke. libFuzzer programs call one each (LibFuzzerMain.cpp); the replay suite feeds
// them the seed corpora under tests/fixtures/fuzz/<target>/. One thread.

#include <cstddef>
#include <cstdint>

// Pictures as the skin loads them: LoadImage's decoding (BMP, PNG, JPEG, GIF), the skin
// engine's recoloured bitmap and the animated picture.
int FuzzPicture(const uint8_t* data, size_t size);
// A layout file ("pos.xml") into the layout table, and rectangles from every entry it made.
int FuzzLayout(const uint8_t* data, size_t size);
// "sonvia.skin" through the skin manager, applied to the application.
int FuzzSkinFile(const uint8_t* data, size_t size);
// The XML files the player reads; the first byte picks the reader: "Config.xml", "server.xml",
// "tree.xml", "filtermap.xml", the hand-over file, a service reply. Every text is also checked
// against TinyXML: the measure of XmlLimits.h is never below the nesting TinyXML builds.
int FuzzXmlFiles(const uint8_t* data, size_t size);
// A song file through the tag reader; the first byte picks ".mp3" or ".wma".
int FuzzTags(const uint8_t* data, size_t size);
// "update/Update.txt" into the updater's entries.
int FuzzUpdateList(const uint8_t* data, size_t size);
// A folder archive unpacked into a folder: nothing may land outside it.
int FuzzFolderArchive(const uint8_t* data, size_t size);
