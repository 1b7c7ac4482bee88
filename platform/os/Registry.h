#pragma once
// The registry: keys with default and named values (REG_SZ, REG_DWORD), opened with rights,
// created, read, written, deleted and closed as in Win32. Each hive is a file of this user
// (the user folder's "registry/<hive>.json"), so values survive a restart.
//
// HKEY_CLASSES_ROOT is the desktop's file-type association: the default value of an
// extension's key (".mp3") is the user's default application for the extension's MIME type
// (read and written in mimeapps.list, as the desktop id without ".desktop"); writing the
// default value, "DefaultIcon" or "shell\open\command" of a type key ("sonvia.Mp3") writes
// the desktop entry "<type>.desktop" of the user's applications folder, which opens the
// files of the extensions that name the type. An extension with a known MIME type always
// has its key, as on Windows. Everything else under it is stored like any other hive.
//
// Functions return ERROR_SUCCESS or a Win32 error code and may be called from any thread;
// handles may be shared between threads. A closed or unknown handle gives
// ERROR_INVALID_HANDLE, never a crash.

#include "platform/os/Win32Errors.h"

#include <QString>
#include <cstdint>

namespace os {

using HKEY = struct RegistryHandle*;
using REGSAM = std::uint32_t;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t(0x80000000));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_DWORD = 4;

constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

struct RegValue {
  std::uint32_t type = REG_SZ;
  QString text;              // REG_SZ
  std::uint32_t number = 0;  // REG_DWORD

  static RegValue Text(const QString& text) { return {REG_SZ, text, 0}; }
  static RegValue Number(std::uint32_t number) { return {REG_DWORD, QString(), number}; }
};

// `subKey` names keys separated by '\'; empty opens `parent` again.
long RegOpenKeyEx(HKEY parent, const QString& subKey, std::uint32_t options, REGSAM access, HKEY* result);
// Opens the key, creating it and the keys on the way when missing. `disposition` (may be
// null) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
long RegCreateKeyEx(HKEY parent, const QString& subKey, REGSAM access, HKEY* result,
                    std::uint32_t* disposition = nullptr);
long RegCloseKey(HKEY key);

// `valueName` empty: the key's default value. Needs KEY_QUERY_VALUE; ERROR_FILE_NOT_FOUND
// when the value does not exist.
long RegQueryValueEx(HKEY key, const QString& valueName, RegValue* value);
// Needs KEY_SET_VALUE; ERROR_UNSUPPORTED_TYPE for types other than REG_SZ and REG_DWORD.
long RegSetValueEx(HKEY key, const QString& valueName, const RegValue& value);
long RegDeleteValue(HKEY key, const QString& valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise, as Windows does).
long RegDeleteKey(HKEY parent, const QString& subKey);

}  // namespace os
