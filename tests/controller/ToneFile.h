#pragma once
// One 2-second tone file for the whole test run (made with the ffmpeg command); songs that
// must play are copies of it under names of their own. Empty when it could not be made.

#include <QString>

QString ToneFile();
// The tone followed by silence up to five minutes, for a test that must find its song still
// playing however slowly it runs.
QString LastingToneFile();
