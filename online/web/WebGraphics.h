#pragma once
// What the browser draws with: the application's shared OpenGL context, through which the
// browser hands its pictures to the windows. Loading the system's OpenGL libraries takes a while
// (on a display without a graphics card above all), so the context is made on a thread of its
// own while the program starts, and put in place before the first window that will hold a page
// view is made: such a window is made for OpenGL from the start (CPageViewPlace), since a window
// made without it would have to be made again when its page view arrives. On a display without
// OpenGL (Qt's offscreen platform) the browser draws without it.
//
// Threading: user-interface thread only.

// Starts making the context, unless the application has one or it was started; once a process.
void StartWebGraphics();
// Waits for it (makes it now when it was not started) and puts it in place as the application's
// shared context: whether the display draws with OpenGL. Joins the thread, which whoever
// started it does at the latest before the application goes.
bool WebGraphicsReady();
// Whether the views hand their pictures to the windows through OpenGL: not where Qt Quick
// draws with its software scene graph (QT_QUICK_BACKEND=software, which the window layer sets on
// a display whose OpenGL draws on the processor).
bool WebViewsDrawThroughOpenGL();
