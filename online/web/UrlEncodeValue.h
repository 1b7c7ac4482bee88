#pragma once
// The encoder of the values of an upload address: the text's bytes in the ANSI code page,
// percent-encoded by CVTUrlEncode (letters and digits kept). Safe from any thread.

#include <QString>

// The encoded text (plain ASCII); empty for an empty text.
QString UrlEncodeValue(const QString& text);
