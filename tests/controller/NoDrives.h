#pragma once
// Hides the machine's drives from the scans and the watch of this process: a test's player
// searches and watches only the folders the test gives it and its private home.

void UseNoDrives();
