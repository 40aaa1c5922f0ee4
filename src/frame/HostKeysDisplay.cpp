// Kept apart from the framework's headers: the X11 headers define macros
// (None, Bool, Status) that clash with its names.
#include "frame/HostKeys.h"

#include <cstdint>
#include <iterator>
#include <utility>

#if defined(__linux__)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

namespace HostKeys
{
#if defined(__linux__)
namespace
{
    /** A host's top-level window carries the hints a window manager reads;
        the windows a host or a toolkit nests inside it, and a window manager's
        frame around it, do not. */
    bool isClientTopLevel (Display* display, Window window)
    {
        if (auto* hints = XGetWMHints (display, window))
        {
            XFree (hints);
            return true;
        }

        XClassHint classHint {};

        if (XGetClassHint (display, window, &classHint) != 0)
        {
            XFree (classHint.res_name);
            XFree (classHint.res_class);
            return true;
        }

        return false;
    }

    /** The outermost client window above the view (not the view itself). */
    Window hostTopLevel (Display* display, Window view)
    {
        Window found = 0, current = view;

        for (int depth = 0; depth < 64; ++depth)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, current, &root, &parent, &children, &count) == 0)
                break;

            if (children != nullptr)
                XFree (children);

            if (parent == 0 || parent == root)
                break;

            current = parent;

            if (isClientTopLevel (display, current))
                found = current;
        }

        return found;
    }

    void send (Display* display, Window target, int type, unsigned int keycode, unsigned int modifiers)
    {
        XKeyEvent event {};
        event.type = type;
        event.display = display;
        event.window = target;
        event.root = DefaultRootWindow (display);
        event.subwindow = 0;
        event.time = CurrentTime;
        event.x = event.y = event.x_root = event.y_root = 1;
        event.same_screen = True;
        event.keycode = keycode;
        event.state = modifiers;
        XSendEvent (display, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, (XEvent*) &event);
    }
} // namespace

bool sendToTopLevelAbove (void* viewWindow, NativeKey key)
{
    // A connection of our own: the framework's is private to it, and a key
    // forwarded now and then does not need a shared one.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto target = hostTopLevel (display, (Window) reinterpret_cast<std::uintptr_t> (viewWindow));
    const auto keycode = XKeysymToKeycode (display, (KeySym) key.symbol);
    const bool sent = target != 0 && keycode != 0;

    if (sent)
    {
        // Some toolkits track the modifiers from their keys' own events
        // rather than from each event's state: the modifiers go down first
        // and up last, as a hand plays them.
        const std::pair<unsigned int, KeySym> modifierKeys[] = { { ControlMask, XK_Control_L },
                                                                 { ShiftMask, XK_Shift_L },
                                                                 { Mod1Mask, XK_Alt_L } };
        unsigned int held = 0;

        for (const auto& [bit, symbol] : modifierKeys)
        {
            if ((key.modifiers & bit) != 0)
            {
                send (display, target, KeyPress, XKeysymToKeycode (display, symbol), held);
                held |= bit;
            }
        }

        send (display, target, KeyPress, keycode, held);
        send (display, target, KeyRelease, keycode, held);

        for (auto m = std::rbegin (modifierKeys); m != std::rend (modifierKeys); ++m)
        {
            if ((key.modifiers & m->first) != 0)
            {
                send (display, target, KeyRelease, XKeysymToKeycode (display, m->second), held);
                held &= ~m->first;
            }
        }

        XFlush (display);
    }

    XCloseDisplay (display);
    return sent;
}
#else
bool sendToTopLevelAbove (void*, NativeKey) { return false; }
#endif
} // namespace HostKeys
