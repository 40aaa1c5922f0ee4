#include "frame/HostKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace HostKeys
{
namespace
{
    // The display's modifier bits (ShiftMask, ControlMask, Mod1Mask).
    constexpr unsigned int shiftBit = 1u << 0, controlBit = 1u << 2, altBit = 1u << 3;
    // On this platform the framework marks keys without a character (arrows,
    // function keys, Home, Delete...) with this bit over the low byte of the
    // display's symbol, whose high byte is always 0xff.
    constexpr int extendedKeyBit = 0x10000000;
} // namespace

NativeKey toNative (const juce::KeyPress& key)
{
    NativeKey native;
    const auto code = key.getKeyCode();

    if ((code & extendedKeyBit) != 0)
        native.symbol = 0xff00ul | (unsigned long) (code & 0xff);
    else if (code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey ||
             code == juce::KeyPress::backspaceKey)
        native.symbol = 0xff00ul | (unsigned long) code;
    else if (code >= 0x20 && code < 0x100)
        // Letters are named by their lower-case symbol; Shift is a modifier.
        native.symbol = (unsigned long) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    else if (code >= 0x100)
        native.symbol = 0x01000000ul | (unsigned long) code;

    const auto mods = key.getModifiers();

    if (mods.isShiftDown())
        native.modifiers |= shiftBit;

    if (mods.isCtrlDown())
        native.modifiers |= controlBit;

    if (mods.isAltDown())
        native.modifiers |= altBit;

    return native;
}

bool forward (void* viewWindow, const juce::KeyPress& key)
{
    const auto native = toNative (key);
    return viewWindow != nullptr && native.symbol != 0 && sendToTopLevelAbove (viewWindow, native);
}
} // namespace HostKeys
