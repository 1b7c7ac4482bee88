#pragma once
// The process environment the browser engine starts in, set before the application object
// exists and before any other thread runs:
// - its sandbox stays on, except for a process running as root, where the engine cannot start
//   sandboxed;
// - what the engine sets itself when its first view is made, on the user-interface thread while
//   the player's threads may read the environment (a library loaded on one reads it in its
//   constructor), is there already: a variable added then grows the environment's table, which
//   the C library reallocates under those readers, where one already there is only replaced.

void PrepareWebEngineEnvironment();
