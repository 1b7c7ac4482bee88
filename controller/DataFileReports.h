#pragma once
// What the user is told of the library's database files: what the start found of each
// (CVTMediaData::CheckDataFiles), why songs could not be saved, and that what the user does is
// not being saved (CUnsavedChanges).

#include "core/UnsavedChanges.h"
#include "media/VTMediaData.h"

#include <QString>

// The box text for one file as the start found it, in the data folder `dataPath`: empty for a
// usable or missing file.
QString DataFileReportText(const CVTMediaData::DataFileFinding& finding, const QString& dataPath);

// Why a read or write of the file at `path` failed, as the boxes say it (SQLite's answer).
QString FailureReasonText(int code, const QString& path);

// The box text for changes that are not being saved, given why; `rescanned`: the start-up scan
// will look at the scanned folders again at the next start.
QString UnsavedChangesText(SaveFailure why, bool rescanned);
