#pragma once
// What the fuzz entry points share: the application, a private folder, writing an input to a
// file, and the promise check.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// A headless widget application, made on the first call when there is none.
void EnsureApplication();
// A private folder for the process's fuzz files, with a trailing '/'; removed at exit.
QString Folder();
// Writes the bytes to `name` in the folder and answers its path.
QString WriteInput(const QString& name, const uint8_t* data, size_t size);
QString WriteInput(const QString& name, const QByteArray& bytes);
// Aborts with `promise` when `ok` is false.
void Require(bool ok, const char* promise);

}  // namespace fuzz
