/*
 * Tests the settings panel built for the shipped product: its section names, the order, look and
 * height of its rows, which parameter each row drives, the save-default button, and when the skin
 * chooser appears. The helpers find the panel's property rows by walking its child tree and
 * sorting them by their top edge in panel coordinates. They also write throwaway skin folders for
 * the chooser test. Each test makes a whole plug-in through createPluginFilter and reaches the
 * product through the frame.
 */
#include "editor/SettingsPanel.h"
#include "editor/ParameterPropertyComp.h"
#include "frame/MultiFxFrame.h"
#include "look/PellinLook.h"
#include "product/MultiFxProduct.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

namespace
{
MultiFxProduct& productOf (juce::AudioProcessor& p)
{
    // Both casts are on references, so a processor of another type throws std::bad_cast rather
    // than giving null.
    return dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (p).getProduct());
}

void collectRows (juce::Component& c, juce::Array<juce::PropertyComponent*>& rows)
{
    // The walk is depth-first and tests the component itself before its children, so a row nested
    // inside another row is collected too.
    if (auto* row = dynamic_cast<juce::PropertyComponent*> (&c))
        rows.add (row);

    for (auto* child : c.getChildren())
        collectRows (*child, rows);
}

/** The panel's rows from top to bottom (the panel stacks its sections in
    the reverse of their order as children). */
juce::Array<juce::PropertyComponent*> rowsOf (juce::Component& panel)
{
    juce::Array<juce::PropertyComponent*> rows;
    collectRows (panel, rows);

    // Rows are ordered by their top edge mapped into the panel. stable_sort keeps the walk order
    // for rows that start at the same height.
    std::stable_sort (
        rows.begin(), rows.end(),
        [&panel] (juce::Component* a, juce::Component* b)
        { return panel.getLocalPoint (a, juce::Point<int>()).y < panel.getLocalPoint (b, juce::Point<int>()).y; });
    return rows;
}

juce::StringArray namesOf (const juce::Array<juce::PropertyComponent*>& rows)
{
    juce::StringArray names;

    for (auto* row : rows)
        names.add (row->getName());

    return names;
}

void makeSkins (juce::StringArray names)
{
    for (auto& name : names)
    {
        // Each name gets its own folder under the product's skins folder. It holds a 40 by 20
        // background picture and a description whose bounds are 400 by 200 and whose comps list is
        // empty.
        auto folder = MultiFxProduct::getSkinsFolder().getChildFile (name);
        folder.createDirectory();
        TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 40, 20);
        TestSkins::writeDescription (folder, "<skin name=\"" + name + "\" bounds=\"0 0 400 200\"><comps/></skin>");
    }
}
} // namespace

TEST (SettingsPanel, HoldsTheProductsSettingsInOrder)
{
    PellinLook::makeDefault();
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto& product = productOf (*processor);

    SettingsPanel panel (product);
    panel.setSize (400, 800);

    // No skins: no skin section.
    EXPECT_EQ (panel.getSectionNames(),
               juce::StringArray ({ "global settings", "TORVIK", "realtime oversampling", "offline oversampling" }));

    const auto rows = rowsOf (panel);
    const auto names = namesOf (rows);
    ASSERT_GE (names.size(), 3);
    EXPECT_EQ (names[0], "save current state as default");
    EXPECT_EQ (names[1], "help delay");
    EXPECT_EQ (names[2], "compensate latency on bypass");

    // Every row must be see-through and ask for 20 pixels. The row's name is streamed so that a
    // failure says which row it was.
    for (auto* row : rows)
    {
        EXPECT_FALSE (row->isOpaque()) << row->getName();
        EXPECT_EQ (row->getPreferredHeight(), 20) << row->getName();
    }

    // Every parameter row drives its parameter.
    auto* helpDelay = dynamic_cast<ParameterPropertyComp*> (rows[1]);
    ASSERT_NE (helpDelay, nullptr);
    EXPECT_EQ (helpDelay->getSlider().getParameter(), &product.getHelpDelay());

    // The compensate parameter belongs to the frame rather than the product, yet its row sits in
    // the same panel.
    auto& frame = dynamic_cast<MultiFxFrame&> (*processor);
    auto* compensate = dynamic_cast<ParameterPropertyComp*> (rows[2]);
    ASSERT_NE (compensate, nullptr);
    EXPECT_EQ (compensate->getSlider().getParameter(), &frame.getCompensate());

    auto& sampler = product.getElement()->getRealtimeSampler();

    // Rows are matched by display name, so each realtime sampler property parameter must show with
    // exactly that text.
    for (auto* p : sampler.getPropertyParameters())
        EXPECT_TRUE (names.contains (p->getDisplayName())) << p->getDisplayName();

    // The button saves the default state.
    auto* save = dynamic_cast<juce::ButtonPropertyComponent*> (rows[0]);
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->getButtonText(), "save");
    // The default state file is deleted before the click, so its existence afterwards proves the
    // button wrote it. It is deleted again afterwards so no later test starts from it.
    Product::getDefaultStateFile().deleteFile();
    save->buttonClicked();
    EXPECT_TRUE (Product::getDefaultStateFile().existsAsFile());
    Product::getDefaultStateFile().deleteFile();
}

TEST (SettingsPanel, ShowsTheSkinChooserWithMoreThanOneSkin)
{
    PellinLook::makeDefault();

    // The first case has one skin and the second has two. The "ui" section exists in both, but the
    // "skins" row appears only with two.
    for (auto skins : { juce::StringArray ({ "default" }), juce::StringArray ({ "default", "dark" }) })
    {
        makeSkins (skins);
        // A new processor is made per case, after the skins are written, so the product sees this
        // case's folders.
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        SettingsPanel panel (productOf (*processor));

        EXPECT_EQ (panel.getSectionNames()[1], "ui");
        const auto names = namesOf (rowsOf (panel));
        EXPECT_EQ (names.contains ("skins"), skins.size() > 1);
        EXPECT_TRUE (names.contains ("show parameter readouts"));

        if (skins.size() > 1)
        {
            // The chooser comes first in its section and reads the current skin.
            const auto index = names.indexOf ("skins");
            EXPECT_EQ (names[index + 1], "scale");
            // rowsOf is called again because the earlier result was kept only as names.
            auto* chooser = dynamic_cast<ParameterPropertyComp*> (rowsOf (panel)[index]);
            ASSERT_NE (chooser, nullptr);
            EXPECT_EQ (chooser->getSlider().getParameter()->getValueText(), "default");
        }

        // The whole skins folder is removed, so the next case and later tests start without skins.
        MultiFxProduct::getSkinsFolder().deleteRecursively();
    }
}
