#pragma once
// Who restyles the desktop lyrics when the lyrics settings are applied: the desktop-lyrics
// toolbar (CFloatLrcCtrlBar::ApplyStyle), which stores the face, the size in pixels and the
// colour scheme in CVTConf (m_strFontName, m_nFontSize, m_nColorScheme) and redraws the lyrics
// in them. User-interface thread.

#include <QString>

class ILyricsStyleTarget {
 public:
  virtual ~ILyricsStyleTarget() = default;
  virtual void ApplyStyle(const QString& face, int size, int scheme) = 0;
};
