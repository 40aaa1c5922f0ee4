/*
 * Checks that a MultiFxFrame, used through its LayoutStore base, drops its pointer to a shown
 * source once that source is destroyed, and keeps the shown slot name and border.
 */
#include "frame/MultiFxFrame.h"

#include <gtest/gtest.h>

TEST (LayoutStore, TheFrameForgetsAShownSourceThatIsGone)
{
    MultiFxFrame frame;
    LayoutStore& store = frame;
    auto source = std::make_unique<LayoutSlotSource>();

    store.setShownSource (source.get());
    store.setShownSlotName ("product");
    store.setShownBorder ({ 1, 2, 3, 4 });
    EXPECT_EQ (store.getShownSource(), source.get());

    source.reset();
    EXPECT_EQ (store.getShownSource(), nullptr);
    EXPECT_EQ (store.getShownSlotName(), "product");
    EXPECT_EQ (store.getShownBorder(), juce::BorderSize<int> (1, 2, 3, 4));
}
