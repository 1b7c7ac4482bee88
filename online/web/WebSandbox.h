#pragma once
// The browser sandbox of the web views: it stays on, except for a process running as root,
// where the browser engine cannot start sandboxed. Call before the application object exists.

void PrepareWebSandbox();
