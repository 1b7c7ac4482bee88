#pragma once
// What each of the publisher's files is signed as. Among the files given, the one that reads
// as an update list is signed as the list; every other one is the download of the list's
// entry whose address ends, on its path, in the file's name, and is signed as that entry (its
// folder and name) of the list's version. So the publisher names the list and its files in one
// step, and each signature fits only where the list puts its file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct SignedFile {
  QString path;
  QByteArray statement;  // what its signature covers (core/UpdateSignature.h)
};

// One statement per file, in the order given. False with `error` when the files cannot be read,
// none or more than one reads as an update list, the list's version is not one the updater
// takes, a file is the download of no entry or of several, or an entry that is downloaded has
// no file among them.
bool PlanSignatures(const QStringList& files, QList<SignedFile>& plan, QString& error);

// Marks the update list among `files` a required update (core/UpdateListReader.h), in place;
// a list that is marked already stays as it is. False with `error` when the files hold no
// list or more than one, or the list cannot be written.
bool MarkListRequired(const QStringList& files, QString& error);
