#pragma once
// One 2-second tone file for the whole test run (made with the ffmpeg command); songs that
// must play are copies of it under names of their own. Empty when it could not be made.

#include <QString>

QString ToneFile();
