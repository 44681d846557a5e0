#pragma once

// WebKitGTK's API for the GTK the program is built with: WebKitGTK 6.0 for GTK 4, 4.1 for
// GTK 3. The calls of this folder are the same in both.
#if CORVEL_WEBKIT_6
#include <webkit/webkit.h>
#else
#include <webkit2/webkit2.h>
#endif
