#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <set>

// The shipped styles must load as the strip expects: an array of objects
// with a name and the three levels inside the ranges of "noise", "odd" and
// "even" (a level outside would be clamped, so the style would not sound as
// voiced).
TEST (StylesFile, ShipsNamedStylesWithinTheLevelRanges)
{
    const auto styles = juce::JSON::parse (juce::File (TORVIK_DATA_DIR "/styles.json"));
    ASSERT_TRUE (styles.isArray());
    EXPECT_GE (styles.size(), 3);

    std::set<juce::String> names;
    for (const auto& style : *styles.getArray())
    {
        const auto name = style["name"].toString();
        EXPECT_TRUE (style["name"].isString() && name.isNotEmpty());
        EXPECT_TRUE (names.insert (name).second) << "duplicate " << name;

        struct Level
        {
            const char* key;
            double lowest, highest;
        };
        for (const auto& level : { Level { "noise", -200, 0 }, Level { "odd", -200, 36 }, Level { "even", -200, 36 } })
        {
            const auto& v = style[level.key];
            ASSERT_TRUE (v.isDouble() || v.isInt()) << name << " " << level.key;
            EXPECT_GE ((double) v, level.lowest) << name << " " << level.key;
            EXPECT_LE ((double) v, level.highest) << name << " " << level.key;
        }
    }
}
