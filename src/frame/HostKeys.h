#pragma once

namespace juce
{
class KeyPress;
}

/** Inside a host, the plug-in's view is a window within the host's window.
    Once a click has given it the keyboard, the display sends every key to
    the view, and a key the editor does not use would end there: the host's
    own shortcuts (saving the project, quitting, transport keys) would stop
    working while the pointer rests on TORVIK. These hand such a key to the
    host's window, as if the host had had the keyboard all along. */
namespace HostKeys
{
/** A key in the display's terms: its symbol and the modifier bits held. */
struct NativeKey
{
    unsigned long symbol = 0;
    unsigned int modifiers = 0;
};

/** The display's symbol and modifiers for a key the framework reported;
    symbol 0 when the key has no such symbol. */
NativeKey toNative (const juce::KeyPress& key);

/** Sends the key (pressed and released) to the host's top-level window that
    holds the view's native window; false when the view is not inside
    another program's window or no display is reachable. */
bool forward (void* viewWindow, const juce::KeyPress& key);

/** The display's side of forward(): kept apart because the display's headers
    define names that clash with the framework's. */
bool sendToTopLevelAbove (void* viewWindow, NativeKey key);
} // namespace HostKeys
