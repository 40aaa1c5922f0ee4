/*
 * Tests of skin comps read from an XML description held in memory, and of BoundsDriver's rectangle
 * parsing and change broadcasting. MemorySkin wraps a list of comp elements in a skin with fixed
 * bounds and a fixed usable area, then each test reads back what the loader made of it. Changes
 * are counted with ChangeCounter around the object under test.
 */
#include "skins/Skin.h"
#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

namespace
{
// The parsed element belongs to the caller; the skin reads it during the load call, so it only
// needs to live that long.
std::unique_ptr<juce::XmlElement> element (const juce::String& text) { return juce::parseXML (text); }

/** A skin without a file, loaded from a description held in memory. */
struct MemorySkin
{
    explicit MemorySkin (const juce::String& compsXml)
    {
        // A fixed usable area in place of a real display's, so what the skin does with it is the
        // same wherever the test runs.
        skin.setUsableAreaSource ([] { return juce::Rectangle<int> (0, 0, 2000, 1200); });
        // Each element inside comps becomes one comp, in document order, within a skin of bounds 0
        // 0 100 100.
        skin.loadFromXml (*element ("<skin bounds='0 0 100 100'><comps>" + compsXml + "</comps></skin>"));
    }

    // Comps are indexed in load order; the index is not checked.
    SkinComp& comp (int index) { return *skin.getComps().getTypedItem (index); }

    Skin skin;
};
} // namespace

TEST (BoundsDriver, ParsesRectangleText)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<int> expected;
    };

    // Spaces, tabs, newlines, commas and semicolons all separate numbers. Missing numbers are zero
    // ("10 20" gives 10, 20, 0, 0). A word counts as zero, so "x 5 y 9" gives 0, 5, 0, 9. A fifth
    // number is dropped and a minus sign is kept.
    for (auto c : { Case { "0,0;800 600", { 0, 0, 800, 600 } }, Case { "10 20", { 10, 20, 0, 0 } },
                    Case { " \t\r\n5;;6,\r\n7\t,8", { 5, 6, 7, 8 } }, Case { "", {} },
                    Case { "x 5 y 9", { 0, 5, 0, 9 } }, Case { "-3,4,5,6,99", { -3, 4, 5, 6 } } })
        EXPECT_EQ (BoundsDriver::parseRectangle (c.text), c.expected) << "'" << c.text << "'";
}

TEST (BoundsDriver, BroadcastsEverySetEvenWithoutChange)
{
    BoundsDriver driver (1, 2, 3, 4), other (5, 6, 7, 8);
    ChangeCounter changes (driver);

    // The same bounds as before still send a change.
    driver.setBounds (1, 2, 3, 4);
    EXPECT_EQ (changes.flush(), 1);

    // Taking another driver copies its rectangle.
    driver.setBounds (other);
    EXPECT_EQ (changes.flush(), 2);
    EXPECT_EQ (driver.getBounds(), other.getBounds());
}

TEST (SkinComp, ReadsEveryAttributeAndDefaultsTheMissingOnes)
{
    MemorySkin s ("<knob id='drive' graphicarea='10,20,30,40' controllarea='1 2 3 4' usecontrollarea='1'"
                  " type='2' start='1' end='9' interpolation='true' sensitivity='250' clip='1'"
                  " gradient='0.25' title='Drive' help='How hard' parameterIndex='7'/>"
                  "stray text<anything/><third/>");
    // The stray text makes no comp, while both bare elements do, which gives three.
    ASSERT_EQ (s.skin.getComps().getNumItems(), 3);

    auto& full = s.comp (0);
    EXPECT_EQ (full.getName(), "drive");
    EXPECT_EQ (full.getGraphicArea().getBounds(), juce::Rectangle<int> (10, 20, 30, 40));
    EXPECT_EQ (full.getControlArea().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_TRUE (full.usesControlArea());
    EXPECT_TRUE (full.interpolates());
    EXPECT_EQ (full.getType(), 2);
    EXPECT_EQ (full.getClip(), 1);
    EXPECT_EQ (full.getRange(), juce::Range<int> (1, 9));
    // The step count is end minus start: 9 - 1 = 8.
    EXPECT_EQ (full.getNumSteps(), 8);
    EXPECT_EQ ((double) full.getSensitivity().getValue(), 250.0);
    EXPECT_EQ ((double) full.getGradient().getValue(), 0.25);
    EXPECT_EQ (full.getTitle(), "Drive");
    EXPECT_EQ (full.getHelp(), "How hard");
    EXPECT_EQ (full.getParameterIndex(), 7);

    // Any element is a comp, text is not; without attributes it takes the defaults, and its
    // parameter index is its place in the list.
    auto& empty = s.comp (2);
    EXPECT_EQ (empty.getName(), "");
    EXPECT_EQ (empty.getGraphicArea().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (empty.getControlArea().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_FALSE (empty.usesControlArea());
    EXPECT_FALSE (empty.interpolates());
    EXPECT_EQ (empty.getType(), 0);
    EXPECT_EQ (empty.getClip(), 0);
    EXPECT_EQ (empty.getRange(), juce::Range<int> (0, 0));
    EXPECT_EQ ((double) empty.getSensitivity().getValue(), 100.0);
    EXPECT_EQ ((double) empty.getGradient().getValue(), 0.0);
    // With no parameterIndex attribute, the third comp takes 2, its place in the list.
    EXPECT_EQ (empty.getParameterIndex(), 2);
}

TEST (SkinComp, StartNeverEndsUpPastEnd)
{
    struct Case
    {
        const char* attributes;
        int start, end;
    };

    // The end read last wins: start is the smaller of the two.
    for (auto c : { Case { "start='10' end='5'", 5, 5 }, Case { "start='2'", 0, 0 }, Case { "end='4'", 0, 4 },
                    Case { "start='3' end='7'", 3, 7 }, Case { "start='-2' end='-5'", -5, -5 },
                    Case { "start='x' end='3'", 0, 3 } })
    {
        MemorySkin s (juce::String ("<c ") + c.attributes + "/>");
        // With start='10' end='5', start is lowered to 5. With only start='2', the default end of
        // 0 pulls start to 0. A non-number start reads as 0.
        EXPECT_EQ (s.comp (0).getStart(), c.start) << c.attributes;
        EXPECT_EQ (s.comp (0).getEnd(), c.end) << c.attributes;
    }
}

TEST (SkinComp, ControlAreaFollowsGraphicAreaUnlessInUse)
{
    MemorySkin s ("<c graphicarea='5 6 30 40' controllarea='1 1 4 4'/>"
                  "<c graphicarea='5 6 30 40' controllarea='1 1 4 4' usecontrollarea='1'/>");

    for (int i = 0; i < 2; ++i)
    {
        s.comp (i).getGraphicArea().setBounds (7, 8, 50, 60);
        // The control area follows by listening to the graphic area, so pending messages are
        // delivered before the check.
        s.comp (i).getGraphicArea().dispatchPendingMessages();
    }

    EXPECT_EQ (s.comp (0).getControlArea().getBounds(), juce::Rectangle<int> (7, 8, 50, 60));
    EXPECT_EQ (s.comp (1).getControlArea().getBounds(), juce::Rectangle<int> (1, 1, 4, 4));
}

TEST (SkinComp, ConstrainsAreasToThePositiveQuadrantAndFourPixels)
{
    MemorySkin s ("<c/>");
    juce::Rectangle<int> r (-5, -3, 2, 100);
    // The origin at -5, -3 moves to 0, 0 and the width of 2 is raised to 4, while the height of
    // 100 is kept.
    s.comp (0).checkBounds (r, {}, {}, false, false, false, false);
    EXPECT_EQ (r, juce::Rectangle<int> (0, 0, 4, 100));
}

TEST (SkinComp, PlainValueStaysWithinZeroAndOne)
{
    MemorySkin s ("<c end='3'/>");
    auto& comp = s.comp (0);
    ChangeCounter changes (comp);

    comp.setValue (0.4);
    EXPECT_EQ (comp.getValue(), 0.4);
    EXPECT_EQ (changes.flush(), 1);

    comp.setValue (std::nan (""));
    comp.setValue (7.0);
    // A value of 7 is clamped to 1, and the default stays 0 after these sets.
    EXPECT_EQ (comp.getValue(), 1.0);
    EXPECT_EQ (comp.getDefaultValue(), 0.0);
}
