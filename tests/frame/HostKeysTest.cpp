/*
 * Checks that HostKeys::toNative turns JUCE key presses into the display's key symbols and
 * modifier bits, and that HostKeys::forward sends nothing without a window. A single table of
 * cases runs through toNative, and the symbol and the modifier mask are compared separately, with
 * the key's text description in any failure.
 */
#include "frame/HostKeys.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The display's symbols (keysymdef) and modifier bits, written out: a wrong
// symbol would hand the host another key than the one pressed.
constexpr unsigned int shift = 1u << 0, control = 1u << 2, alt = 1u << 3;

// One key press with the exact symbol and modifier mask it must produce; modifiers use the bit
// constants above.
struct Case
{
    juce::KeyPress key;
    unsigned long symbol;
    unsigned int modifiers;
};
} // namespace

TEST (HostKeys, KeysReachTheHostAsTheSymbolsAndModifiersPressed)
{
    using K = juce::KeyPress;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    // The two Ctrl+S rows expect the same symbol and differ only in the shift bit.
    const Case cases[] = {
        { K ('s', ctrl, 0), 0x73, control },
        { K ('S', ctrl | juce::ModifierKeys::shiftModifier, 0), 0x73, control | shift },
        { K ('q', juce::ModifierKeys::altModifier, 0), 0x71, alt },
        { K ('1', {}, 0), 0x31, 0 },
        { K (K::F1Key), 0xffbe, 0 },
        { K (K::F12Key), 0xffc9, 0 },
        { K (K::leftKey), 0xff51, 0 },
        { K (K::pageDownKey), 0xff56, 0 },
        { K (K::homeKey), 0xff50, 0 },
        { K (K::deleteKey), 0xffff, 0 },
        { K (K::returnKey), 0xff0d, 0 },
        { K (K::escapeKey), 0xff1b, 0 },
        { K (K::backspaceKey), 0xff08, 0 },
        { K (K::spaceKey), 0x20, 0 },
        { K (0x20ac, {}, 0x20ac), 0x010020ac, 0 }, // a character beyond Latin-1
    };

    for (const auto& c : cases)
    {
        const auto native = HostKeys::toNative (c.key);
        EXPECT_EQ (native.symbol, c.symbol) << c.key.getTextDescription();
        EXPECT_EQ (native.modifiers, c.modifiers) << c.key.getTextDescription();
    }
}

TEST (HostKeys, NothingIsSentWithoutAWindowOrForAKeyWithoutSymbol)
{
    EXPECT_FALSE (HostKeys::forward (nullptr, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    // A key with no symbol yields zero rather than some other key's symbol.
    EXPECT_EQ (HostKeys::toNative (juce::KeyPress (0x07, {}, 0)).symbol, 0ul);
}
