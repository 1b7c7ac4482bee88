#pragma once
// What the browser engine sets in the process environment as it starts, set before any other
// thread runs. The engine sets it on the user-interface thread when its first view is made,
// while the player's threads may read the environment (a library loaded on one reads it in its
// constructor); a variable added then grows the environment's table, which the C library
// reallocates under those readers. One already there is only replaced. Call before the
// application object exists.

void PrepareWebEngineEnvironment();
