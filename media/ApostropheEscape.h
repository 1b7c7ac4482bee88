#pragma once
// The song tables store every apostrophe of the columns Song, Artist, Album, LSrc and NSrc as
// "^`^". Writers escape those five values, readers turn every "^`^" back into "'".

#include <QString>

QString EscapeApostrophes(const QString& text);
QString UnescapeApostrophes(const QString& stored);
