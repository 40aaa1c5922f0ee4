#include "skins/ZELKSkin.h"
#include "params/ParameterList.h"
#include "params/SimpleParameter.h"
#include "skins/ZELKSkinComp.h"
#include "support/ChangeCounter.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
struct BoundSkin : ::testing::Test
{
    void SetUp() override
    {
        skin.setUsableAreaSource (TestSkins::testDisplayArea);
        skin.loadFromXml (*juce::parseXML ("<skin bounds='0 0 100 100'><comps>"
                                           "<k id='gain' title='Early'/>"
                                           "<k id='drive' title='Drive' help='How hard it pushes'/>"
                                           "<k id='other'/>"
                                           "<k id='gain' title='Gain' help='Output level'/>"
                                           "</comps></skin>"));
        // The parameters live in the fixture; the list only lends them.
        for (auto* p : { &gain, &drive, &lonely })
            effectParameters.addParameter (p, p->getName());

        skin.bindParameters (effectParameters);
    }

    void TearDown() override { effectParameters.clear(); }

    ZELKSkinComp& comp (int index) { return dynamic_cast<ZELKSkinComp&> (*skin.getComps().getTypedItem (index)); }

    SimpleParameter gain { "gain", 0.0, 10.0, 5.0 };
    SimpleParameter drive { "drive", -1.0, 1.0, 0.0 };
    SimpleParameter lonely { "lonely", 0.0, 1.0, 0.0 };
    ParameterList effectParameters;
    ZELKSkin skin;
};
} // namespace

TEST_F (BoundSkin, BindsByNameAndHandsOverTitleAndHelp)
{
    // Of two comps with one name, the later one takes the parameter.
    EXPECT_EQ (comp (0).getParameter(), nullptr);
    EXPECT_EQ (comp (1).getParameter(), &drive);
    EXPECT_EQ (comp (2).getParameter(), nullptr);
    EXPECT_EQ (comp (3).getParameter(), &gain);

    EXPECT_EQ (gain.getDisplayName(), "Gain");
    EXPECT_EQ (gain.getDescription(), "Output level");
    EXPECT_EQ (drive.getDisplayName(), "Drive");
    EXPECT_EQ (drive.getDescription(), "How hard it pushes");
    EXPECT_EQ (lonely.getDisplayName(), "lonely");
    EXPECT_FALSE ((bool) skin.getShowParameterReadouts().getValue());
}

TEST_F (BoundSkin, BoundCompShowsAndSetsItsParameter)
{
    auto& bound = comp (3);
    ChangeCounter changes (bound);

    // The comp follows the parameter's own change message, so it never runs
    // on the thread that wrote the value (host automation on the audio
    // thread); once that message is delivered, the comp changes.
    gain.setValue (2.5);
    EXPECT_EQ (changes.flush(), 0);
    gain.dispatchPendingMessages();
    EXPECT_EQ (changes.flush(), 1);
    EXPECT_EQ (bound.getValue(), 0.25);
    EXPECT_EQ (bound.getDefaultValue(), 0.5);

    bound.setValue (0.75);
    EXPECT_EQ (gain.getValue(), 7.5);

    // Unbound, a comp's default is whatever it holds.
    comp (2).setValue (0.3);
    EXPECT_EQ (comp (2).getDefaultValue(), 0.3);
}

TEST_F (BoundSkin, AReloadLetsGoOfTheParameters)
{
    juce::WeakReference<SkinComp> old = &comp (3);
    skin.loadFromXml (*juce::parseXML ("<skin><comps><k id='gain'/></comps></skin>"));
    ASSERT_EQ (old.get(), nullptr);

    // The new comp is not bound until asked; the parameter no longer calls
    // the destroyed one.
    gain.setValue (1.0);
    EXPECT_EQ (comp (0).getParameter(), nullptr);
}
