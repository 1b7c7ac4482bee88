#pragma once
// A path with its command-line style arguments, of the finder's family. Nothing in the player
// makes one; it holds its texts and its argument records and lets go of them.

#include <QList>
#include <QString>

class CPath {
 public:
  // One argument: its switch character and two texts (a name and its value).
  class CArgument {
   public:
    CArgument() = default;
    ~CArgument() = default;

    QChar m_cSwitch = QLatin1Char('/');
    QString m_strName;
    QString m_strValue;
  };

  CPath() = default;
  virtual ~CPath() = default;

  QString m_strPath;
  QString m_strFolder;
  QString m_strFileName;
  QList<CArgument> m_arguments;
};
