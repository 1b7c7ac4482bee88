#pragma once
// The start-up of the skin, before any window is made: the skin file with its palette and style
// sheet for the standard controls, the system colours the custom controls paint with, and the
// configured colour theme. User-interface thread.

class CVTConf;
class CVTSkinEngine;

// Sets the engine's apply options, loads "<program folder>/skin/sonvia.skin" (on failure the
// controls keep the system colours, and the trace says why), reads the system colours, turns
// the skinning of new threads off, folds "ColorConfig" into 0 to 2 (the remainder by 3 with
// the sign of the number), stores it back and applies that theme.
void StartSkin(CVTSkinEngine& engine, CVTConf& conf);
