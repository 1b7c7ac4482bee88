#pragma once
// The profile-file functions on INI files such as "Info.ini", with the rules of their
// Windows namesakes:
//  - section and key names match without regard to case and to surrounding blanks; the
//    first section or key of a name wins;
//  - a value is read without its surrounding blanks and without one pair of enclosing
//    quotes ('...' or "...");
//  - a missing file, section or key gives the default, whose trailing blanks are dropped;
//  - the returned text is cut to size - 1 characters (list results to size - 2), and the
//    function returns the number of characters it returned;
//  - a write changes only its own line (or adds it after the section's last key, or adds
//    the section at the end) and keeps the rest of the file as it was; the file and the
//    section are created when missing.
// Files are read as UTF-16LE or UTF-8 when they start with that byte-order mark, else in
// the ANSI code page; a rewrite keeps the file's encoding, a new file is ANSI. A rewrite
// replaces the file atomically, so a failed write never leaves a damaged file.
//
// Where Windows takes NULL, these take nullptr (overloads below); an empty QString is an
// empty text, never NULL. The wide forms fill `returned` with exactly the characters the
// Windows buffer would hold before its final terminator: a list of names is each name
// followed by '\0'. The ANSI forms fill a caller's buffer of `size` bytes with ANSI bytes
// and never cut a character in two.
//
// Any thread; writes within the process are serialised. A write fails (false) when the
// file cannot be written, when its ANSI text would not come back byte for byte, or when a
// name or value would break the file's line structure (a line break in it, a key holding
// '=' or starting with '[' or ';', a section holding ']').

#include <QString>
#include <cstddef>
#include <cstdint>

namespace os {

// One value. Returns its length as returned.
std::uint32_t GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                      QString& returned, std::uint32_t size, const QString& fileName);
// The key names of a section (Windows: key NULL).
std::uint32_t GetPrivateProfileString(const QString& section, std::nullptr_t key, const QString& defaultValue,
                                      QString& returned, std::uint32_t size, const QString& fileName);
// The section names of the file (Windows: section NULL).
std::uint32_t GetPrivateProfileString(std::nullptr_t section, std::nullptr_t key, const QString& defaultValue,
                                      QString& returned, std::uint32_t size, const QString& fileName);

// The value as an integer: blanks, a sign, then decimal digits or "0x" hexadecimal digits,
// up to the first other character ("12abc" is 12, "abc" is 0); the default when the key
// is missing or empty. A negative value comes back as its two's complement, as UINT does.
std::uint32_t GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                                   const QString& fileName);

// Sets a value. Returns false on failure (above).
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);
// Deletes a key (Windows: value NULL). A missing file is not created.
bool WritePrivateProfileString(const QString& section, const QString& key, std::nullptr_t value,
                               const QString& fileName);
// Deletes a section with all its lines (Windows: key NULL).
bool WritePrivateProfileString(const QString& section, std::nullptr_t key, std::nullptr_t value,
                               const QString& fileName);

// ANSI forms for the multibyte updater: texts in the ANSI code page, NULL as in Windows;
// the file name is a file-system path (UTF-8).
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* returned, std::uint32_t size, const char* fileName);
std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);

}  // namespace os
