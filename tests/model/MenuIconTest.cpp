/*
 * Checks that a menu icon keeps the name it was made with and shows only the shape the registered
 * lookup returns for that name. With no lookup, or a name the lookup does not know, the icon is
 * empty.
 */
#include "model/MenuIcon.h"

#include <gtest/gtest.h>

TEST (MenuIcon, CarriesItsNameAndTakesItsShapeFromTheRegisteredLookup)
{
    MenuIcon::setShapeLookup ({}); // as before the icon sheet exists
    auto bare = MenuIcon::create ("checked");
    EXPECT_EQ (MenuIcon::nameOf (bare.get()), "checked");
    EXPECT_TRUE (bare->getDrawableBounds().isEmpty()); // no shape lookup: no picture
    // A null icon still gives a name: the empty string, and no crash.
    EXPECT_EQ (MenuIcon::nameOf (nullptr), "");

    MenuIcon::setShapeLookup (
        [] (const juce::String& name)
        {
            juce::Path p;
            if (name == "logo")
                p.addRectangle (0.0f, 0.0f, 18.0f, 18.0f);
            return p;
        });

    EXPECT_EQ (MenuIcon::create ("logo")->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 18.0f, 18.0f));
    EXPECT_TRUE (MenuIcon::create ("unknown")->getDrawableBounds().isEmpty());

    MenuIcon::setShapeLookup ({});
    // Clearing the lookup affects icons made afterwards, so "logo" no longer gets its rectangle.
    EXPECT_TRUE (MenuIcon::create ("logo")->getDrawableBounds().isEmpty());
}
