#pragma once
// The player's scripts in pages: their text from the module's resources, wrapped in one function
// that first declares their inputs, made document scripts, and the random names that keep what
// the player says to its own scripts away from the pages'. User-interface thread.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWebEngineScript>

// The text of a resource of the module (":/online_web/..."); empty when it is missing.
QString ResourceText(const QString& path);
// `parts` inside one function that first declares `config` and `module`.
QString ScriptOf(const QJsonObject& config, const QStringList& parts);
// A script run as each document is created, in `world`, in the main frame only or in every frame.
QWebEngineScript DocumentScript(const QString& name, const QString& source, quint32 world, bool subFrames);
// A name no page can guess: `prefix` and 128 random bits.
QString RandomToken(const QString& prefix);
