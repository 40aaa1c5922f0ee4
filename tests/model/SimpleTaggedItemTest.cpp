/*
 * Tests comparing and cloning tagged items. Two items are the same when their tags match exactly
 * and their locations match ignoring case. A clone keeps the tag, location and name.
 */
#include "model/SimpleTaggedItem.h"

#include <gtest/gtest.h>

TEST (SimpleTaggedItem, SameWhenTagsMatchExactlyAndLocationsIgnoringCase)
{
    struct Case
    {
        const char *tagA, *locationA, *tagB, *locationB;
        bool same;
    };

    for (auto c : { Case { "/p/a.xml", "TORVIK", "/p/a.xml", "torvik", true },
                    Case { "/p/a.xml", "TORVIK", "/p/A.xml", "TORVIK", false },
                    Case { "/p/a.xml", "TORVIK", "/p/a.xml", "other", false } })
    {
        // The names differ in every case, so they play no part in whether two items are the same.
        SimpleTaggedItem a (c.tagA, c.locationA, "a"), b (c.tagB, c.locationB, "b");
        EXPECT_EQ (a.sameAs (b), c.same) << c.tagB << " " << c.locationB;
        EXPECT_EQ (a.differsFrom (b), ! c.same);
    }
}

TEST (SimpleTaggedItem, CloneCopiesTagLocationAndName)
{
    SimpleTaggedItem original ("/presets/warm.xml", "TORVIK", "warm");
    auto copy = original.clone();

    EXPECT_EQ (copy->getTag(), "/presets/warm.xml");
    EXPECT_EQ (copy->getLocation(), "TORVIK");
    EXPECT_EQ (copy->getName(), "warm");
    // The clone's icon name is "star", even though none was passed in.
    EXPECT_EQ (copy->getIconName(), "star");
    EXPECT_TRUE (copy->sameAs (original));
}
