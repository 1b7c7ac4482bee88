#pragma once
// Writes small BMP files of 8 (grey palette), 16 (5-6-5 bit fields) or 24 bits per pixel for the
// skin tests. `pixels` holds the rows top first, each `width` pixels in the file's byte order
// (a palette index; a little-endian 5-6-5 word; blue, green, red), without padding.

#include <QString>
#include <cstdint>
#include <vector>

bool WriteBmp(const QString& path, int width, int height, int bitsPerPixel, const std::vector<std::uint8_t>& pixels);

// 24-bit pixels of one colour (COLORREF 0x00BBGGRR), `count` of them.
std::vector<std::uint8_t> Bgr(std::uint32_t colour, int count = 1);
