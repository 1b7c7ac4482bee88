#include "controller/StartupPreload.h"

#include "online/web/WebGraphics.h"

CStartupPreload::CStartupPreload() { StartWebGraphics(); }

CStartupPreload::~CStartupPreload() { WebGraphicsReady(); }
