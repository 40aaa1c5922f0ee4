// Kept apart from the framework's headers: the X11 headers define macros
// (None, Bool, Status) that clash with its names.
#include "editor/DisplayProbe.h"

#if defined(__linux__)
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

bool DisplayProbe::offersOpenGL()
{
#if defined(__linux__)
    // Once per process: the display does not gain or lose GL while we run.
    static const bool offered = []
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        int errorBase = 0, eventBase = 0;
        bool ok = glXQueryExtension (display, &errorBase, &eventBase) != 0;

        if (ok)
        {
            // The configuration the framework asks for.
            const int attributes[] = { GLX_RENDER_TYPE,
                                       GLX_RGBA_BIT,
                                       GLX_DOUBLEBUFFER,
                                       True,
                                       GLX_RED_SIZE,
                                       8,
                                       GLX_GREEN_SIZE,
                                       8,
                                       GLX_BLUE_SIZE,
                                       8,
                                       GLX_ALPHA_SIZE,
                                       8,
                                       None };
            int count = 0;
            auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count);
            ok = configs != nullptr && count > 0;

            if (configs != nullptr)
                XFree (configs);
        }

        XCloseDisplay (display);
        return ok;
    }();

    return offered;
#else
    return true;
#endif
}
