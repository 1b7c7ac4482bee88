#pragma once
// The header of an ASF (WMA) file, checked before TagLib reads it. TagLib takes the header's
// object count, every object's size and the counts and lengths inside the objects that carry
// tags as they stand and loops by them, so a small file that claims more than it holds keeps
// it busy for seconds. Here each of them must fit into the bytes that are there, and their
// numbers must stay near what real files carry: a header of tens of thousands of small
// consistent attributes costs TagLib seconds and tens of megabytes. TagLib reads the objects
// that carry tags field by field and goes on from where their fields end, not by their sizes,
// so each of those must end where its fields do (what lay beyond would be read as objects that
// were never checked, and past the file's end as attributes made of nothing). Pure functions;
// any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// The largest header read for the check (pictures in the tags included).
inline constexpr qint64 kMaxAsfHeaderBytes = 16 * 1024 * 1024;

// True for bytes that do not begin like an ASF file, and for an ASF header (the file's first
// bytes; `fileLength` the whole file's) whose objects, descriptors and metadata records fit,
// each into the one that holds it, and the header into the file, with at most 256 objects in
// the header and in its extension and at most 1024 attributes in all; the content description,
// the descriptors, the metadata records and the header extension filling their objects exactly,
// and each attribute's value of the length its type has.
bool AsfHeaderHoldsWhatItClaims(QByteArrayView header, qint64 fileLength);
// The same for a file: its header is read when it begins like an ASF file. False also when an
// ASF header cannot be read whole or is larger than kMaxAsfHeaderBytes.
bool AsfFileHoldsWhatItClaims(const QString& path);
// The same for a file read through `read` (at most that many bytes from its start) whose length
// `fileLength` tells (asked only of an ASF file).
using ReadStart = std::function<QByteArray(qint64 count)>;
bool AsfStartHoldsWhatItClaims(const ReadStart& read, const std::function<qint64()>& fileLength);
