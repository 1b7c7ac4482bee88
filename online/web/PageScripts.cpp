#include "online/web/PageScripts.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

QString ResourceText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ScriptOf(const QJsonObject& config, const QStringList& parts) {
  return QStringLiteral("(function () {\nvar config = ") +
         QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)) + QStringLiteral(";\nvar module;\n") +
         parts.join(u'\n') + QStringLiteral("\n})();\n");
}

QWebEngineScript DocumentScript(const QString& name, const QString& source, quint32 world, bool subFrames) {
  QWebEngineScript script;
  script.setName(name);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(subFrames);
  script.setSourceCode(source);
  return script;
}

QString RandomToken(const QString& prefix) {
  quint32 parts[4];
  QRandomGenerator::system()->fillRange(parts);
  return prefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(parts), sizeof parts).toHex());
}
