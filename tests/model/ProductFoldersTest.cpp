#include "model/ProductFolders.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

TEST (ProductFolders, OverridesRedirectAndEmptyRestoresTheDefault)
{
    const auto data = ProductFolders::getProductDataFolder();
    const auto user = ProductFolders::getUserSettingsFolder();
    ASSERT_TRUE (data.isDirectory()); // the test main points both at temporary folders
    EXPECT_NE (data, user);

    ProductFolders::setOverrides ({}, {});
    EXPECT_EQ (
        ProductFolders::getProductDataFolder(),
        juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("ZELK/TORVIK"));
    EXPECT_EQ (ProductFolders::getUserSettingsFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("ZELK/TORVIK"));

    ProductFolders::setOverrides (data, user);
    EXPECT_EQ (ProductFolders::getProductDataFolder(), data);
}
