/*
 * Tests the chain's editor parts: the horizontal or vertical strip of sliders with a "..." button
 * and an output meter, the full editor of square cells, the provider that shows a panel over a
 * named slot on a fading backdrop, and the overlay that "..." opens. GridElement gives any number
 * of parameters and any strip size, and SlotHost is an editor with one "product" slot below a
 * title row and a layout store. Change messages, clicks and fades finish on the message loop, so
 * the tests wait for them with MessagePump::runUntil under a 2000 limit. The last test writes PNG
 * snapshots beside the gallery file.
 */
#include "chain/MultiFXChainElement.h"
#include "editor/MultiFXGUI.h"
#include "layout/LayoutSlotProvider.h"
#include "layout/OverLayComponent.h"
#include "look/EditorLayout.h"
#include "look/Palette.h"
#include "params/SimpleParameter.h"
#include "strip/CompStrip.h"
#include "support/EditorHost.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** An element with `count` parameters whose strip holds the first
    `stripSize` of them. */
class GridElement : public MultiFXChainElement
{
public:
    // Adds `count` parameters named p0, p1, … with range 0..1 and value 0.5.
    GridElement (int count, int size) : MultiFXChainElement (0), stripSize (size)
    {
        setName ("grid element");

        for (int i = 0; i < count; ++i)
            parameters.addParameter (new SimpleParameter ("p" + juce::String (i), 0.0, 1.0, 0.5)); // the list owns it
    }

    // The overlay test opens an overlay from this element through the strip's button, so it is
    // cleared before the element goes.
    ~GridElement() override { clearOverlay(); }

    // Cuts the editor parameters to the first stripSize; removeRange clips its range, so a
    // stripSize of at least the count keeps them all.
    juce::Array<Parameter*> getMainParameters() override
    {
        auto all = getEditorParameters();
        all.removeRange (stripSize, all.size());
        return all;
    }

    // Public, so a test can change it and then send a change message to make the strip rebuild.
    int stripSize;
};

/** An editor with the "product" slot over its lower part, as the frame's
    editor has. */
class SlotHost : public EditorHost,
                 public LayoutSlotProvider::Owner
{
public:
    // With a 600 by 400 size and content below one row, the slot is 600 by 382, so rowHeight is
    // 18, as the panel bounds checked later show.
    SlotHost()
    {
        addAndMakeVisible (content);
        provider.addSlot (&content, "product");
        setSize (600, 400);
    }

    // Clears the store's shown source when the host is destroyed.
    ~SlotHost() override { store.setShownSource (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (Palette::baseColour); }
    void resized() override { content.setBounds (getLocalBounds().withTrimmedTop (EditorLayout::rowHeight)); }
    LayoutSlotProvider* getLayoutSlotProvider() override { return &provider; }

    juce::Component content;
    LayoutStore store;
    // Declared after store because it is built with &store, and members are constructed in
    // declaration order.
    LayoutSlotProvider provider { *this, &store };
};

// Waits until the backdrop is hidden and returns what runUntil reports.
bool fadedOut (LayoutSlotProvider& p)
{
    return MessagePump::runUntil ([&p] { return ! p.getBackdrop().isVisible(); }, 2000);
}

bool fadedIn (LayoutSlotProvider& p)
{
    // The 0.001 margin lets a float fade count as done slightly below shownAlpha.
    return MessagePump::runUntil (
        [&p] { return p.getBackdrop().getAlpha() >= LayoutSlotProvider::shownAlpha - 0.001f; }, 2000);
}

void saveSnapshot (juce::Component& c, const juce::File& file)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds());
    // JUCE's FileOutputStream appends to an existing file, so the old snapshot is deleted first; a
    // failed assertion returns early without writing.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace

TEST (MultiFXGUI, LaysOutTheStripInEqualCells)
{
    struct Case
    {
        int count, strip, width;
        int controls;
        bool more;
        int cell;
    };

    // 4 of 12: "..." takes a fifth cell; a strip holding every parameter
    // has no "..."; a width that does not divide evenly truncates the cells.
    // The output meter keeps its width at the right.
    const auto m = MultiFXGUI::meterWidth;
    // 4 sliders plus "..." share 500 as five cells of 100; 3 with no "..." share 300 as 100 each;
    // 5 plus "..." over 100 truncate to 16.
    for (auto c : { Case { 12, 4, 500 + m, 4, true, 100 }, Case { 3, 3, 300 + m, 3, false, 100 },
                    Case { 6, 5, 100 + m, 5, true, 16 } })
    {
        SCOPED_TRACE (juce::String (c.count) + " " + juce::String (c.strip));
        EditorHost host;
        GridElement element (c.count, c.strip);
        MultiFXGUI strip (&element, true);
        host.add (strip, { 0, 0, c.width, 21 });

        ASSERT_EQ (strip.getSliders().size(), c.controls);
        EXPECT_EQ (strip.getMoreButton().isVisible(), c.more);

        for (int i = 0; i < c.controls; ++i)
            EXPECT_EQ (strip.getSliders()[i]->getBounds(), juce::Rectangle<int> (i * c.cell, 0, c.cell, 21));

        if (c.more)
        {
            EXPECT_EQ (strip.getMoreButton().getBounds(), juce::Rectangle<int> (c.controls * c.cell, 0, c.cell, 21));
        }

        ASSERT_NE (strip.getOutputMeter(), nullptr);
        // The meter takes the last m pixels, inset by 4 on each side.
        EXPECT_EQ (strip.getOutputMeter()->getBounds(), juce::Rectangle<int> (c.width - m, 0, m, 21).reduced (4));
    }
}

TEST (MultiFXGUI, RebuildsOnTheElementsChangeAndKeepsItsHeight)
{
    EditorHost host;
    GridElement element (4, 4);
    MultiFXGUI strip (&element, true);
    host.add (strip, { 0, 0, 400 + MultiFXGUI::meterWidth, 21 });
    EXPECT_FALSE (strip.getMoreButton().isVisible());

    element.stripSize = 2;
    element.sendChangeMessage();
    // The rebuild arrives through the message loop, so the test waits for two sliders; 2 plus
    // "..." over 400 gives cells of 133, the second starting at 133.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return strip.getSliders().size() == 2; }, 2000));
    EXPECT_TRUE (strip.getMoreButton().isVisible());
    EXPECT_EQ (strip.getHeight(), 21);
    EXPECT_EQ (strip.getSliders()[1]->getBounds(), juce::Rectangle<int> (133, 0, 133, 21));
    EXPECT_EQ (strip.getSliders()[1]->getParameter(), element.getEditorParameters()[1]);

    // Vertical: full-width rows, the first one row down.
    MultiFXGUI column (&element, false);
    // Vertical rows are 18 high and the full 120 wide, starting at y = 18.
    host.add (column, { 0, 30, 120, 200 });
    EXPECT_EQ (column.getSliders()[0]->getBounds(), juce::Rectangle<int> (0, 18, 120, 18));
    EXPECT_EQ (column.getSliders()[1]->getBounds(), juce::Rectangle<int> (0, 36, 120, 18));
}

TEST (MultiFXGUI, TheStripElementsEditorIsItsStrip)
{
    CompStrip strip;
    // The CompStrip's editor must be a strip 21 high with one slider per main parameter and "..."
    // shown.
    auto editor = strip.createEditor();
    auto* gui = dynamic_cast<MultiFXGUI*> (editor.get());
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (gui->getHeight(), 21);
    EXPECT_EQ (gui->getSliders().size(), strip.getMainParameters().size());
    EXPECT_TRUE (gui->getMoreButton().isVisible());
    EXPECT_NE (dynamic_cast<MultiFXEditor*> (strip.createLayoutSlotPanel().get()), nullptr);
}

TEST (MultiFXEditor, PlacesSquareCellsRowByRow)
{
    struct Case
    {
        int count, width, height, cell, rows;
    };

    // 9 in 300 x 300: 100-pixel cells in 3 rows; 12 in 300 x 300: four
    // columns of 75; 2 controls still get cells a third of the height tall.
    for (auto c : { Case { 9, 300, 300, 100, 3 }, Case { 12, 300, 300, 75, 3 }, Case { 2, 300, 90, 30, 1 } })
    {
        SCOPED_TRACE (c.count);
        EditorHost host;
        GridElement element (c.count, 1);
        MultiFXEditor editor (&element);
        host.add (editor, { 0, 0, c.width, c.height });

        ASSERT_EQ (editor.getSliders().size(), c.count);
        int maxY = 0;

        for (int i = 0; i < c.count; ++i)
        {
            auto b = editor.getSliders()[i]->getBounds();
            EXPECT_EQ (b.getWidth(), c.cell);
            EXPECT_EQ (b.getHeight(), c.cell);
            EXPECT_LE (b.getRight(), c.width);
            maxY = juce::jmax (maxY, b.getY());
        }

        // The row count comes from the lowest cell's top: maxY / cell + 1.
        EXPECT_EQ (maxY / c.cell + 1, c.rows);
        EXPECT_EQ (editor.getSliders()[c.count - 1]->getParameter(), element.getEditorParameters()[c.count - 1]);
    }
}

TEST (LayoutSlotProvider, ShowsHidesAndKeepsThePanelInItsBorder)
{
    SlotHost host;
    LayoutSlotSource source;
    juce::Component panel;

    // A slot never added does nothing.
    host.provider.showInSlot (&panel, &source, "nowhere", {});
    EXPECT_FALSE (host.provider.isShowing());
    EXPECT_EQ (host.store.getShownSource(), nullptr);

    host.provider.showInSlot (&panel, &source, "product", juce::BorderSize<int> (10));
    EXPECT_TRUE (host.provider.isShowing());
    EXPECT_EQ (host.store.getShownSource(), &source);
    EXPECT_EQ (host.provider.getBackdrop().getBounds(), host.content.getBounds());
    // Border 10 inside the 600 by 382 slot gives 580 by 362 at (10, 10), relative to the backdrop.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 10, 580, 362));
    ASSERT_TRUE (fadedIn (host.provider));

    // Resizing the editor keeps the panel over the slot, inside its border.
    host.setSize (500, 300);
    EXPECT_EQ (host.provider.getBackdrop().getBounds(), host.content.getBounds());
    // After resizing to 500 by 300 the slot is 500 by 282, so the panel is 480 by 262.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 10, 480, 262));

    // The same source again hides it.
    host.provider.showInSlot (&panel, &source, "product", juce::BorderSize<int> (10));
    EXPECT_FALSE (host.provider.isShowing());
    EXPECT_EQ (host.store.getShownSource(), nullptr);
    EXPECT_TRUE (fadedOut (host.provider));

    // Without a border a sized panel is centred, an unsized one fills.
    panel.setSize (100, 50);
    host.provider.showInSlot (&panel, &source, "product", {});
    // Centred in 500 by 282: x = (500 − 100) / 2 = 200 and y = (282 − 50) / 2 = 116.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (200, 116, 100, 50));
    juce::Component unsized;
    host.provider.showInSlot (&unsized, nullptr, "product", {});
    EXPECT_EQ (unsized.getBounds(), host.provider.getBackdrop().getLocalBounds());
    // Showing another panel takes the earlier one out of the backdrop.
    EXPECT_EQ (panel.getParentComponent(), nullptr);

    // A shown panel that hides itself closes the backdrop.
    unsized.setVisible (false);
    EXPECT_FALSE (host.provider.isShowing());
    EXPECT_TRUE (fadedOut (host.provider));
}

TEST (LayoutSlotProvider, FindsTheProviderOfTheEnclosingEditor)
{
    SlotHost host;
    juce::Component inner;
    host.content.addAndMakeVisible (inner);
    // A descendant of the host and the host itself both resolve to its provider; a component
    // outside it, or null, gives nullptr.
    EXPECT_EQ (LayoutSlotProvider::findProvider (&inner), &host.provider);
    EXPECT_EQ (LayoutSlotProvider::findProvider (&host), &host.provider);

    juce::Component stray;
    EXPECT_EQ (LayoutSlotProvider::findProvider (&stray), nullptr);
    EXPECT_EQ (LayoutSlotProvider::findProvider (nullptr), nullptr);
}

TEST (OverLayComponent, MoreOpensAndClosesTheFullEditorOverTheBackdrop)
{
    SlotHost host;
    GridElement element (12, 4);
    MultiFXGUI strip (&element, true);
    host.content.addAndMakeVisible (strip);
    strip.setBounds (0, 0, 500, 21);

    strip.getMoreButton().triggerClick();
    // The click opens the overlay through the message loop, hence the wait.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return host.provider.isShowing(); }, 2000));
    auto* overlay = dynamic_cast<OverLayComponent*> (host.provider.getShownPanel());
    ASSERT_NE (overlay, nullptr);
    // The overlay is the element's own, titled with the element's name.
    EXPECT_EQ (overlay, element.getOverlay());
    EXPECT_EQ (overlay->getTitle(), "grid element");
    auto* editor = dynamic_cast<MultiFXEditor*> (overlay->getPanel());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getSliders().size(), 12);
    // The full editor fills the overlay below one title row.
    EXPECT_EQ (editor->getBounds(), overlay->getLocalBounds().withTrimmedTop (EditorLayout::rowHeight));

    // The title follows the element's name.
    element.setName ("renamed");
    element.sendChangeMessage();
    EXPECT_TRUE (MessagePump::runUntil ([&] { return overlay->getTitle() == "renamed"; }, 2000));

    // "..." again closes it; a third time reopens the same overlay.
    strip.getMoreButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! host.provider.isShowing(); }, 2000));
    EXPECT_TRUE (fadedOut (host.provider));
    strip.getMoreButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return host.provider.isShowing(); }, 2000));
    // Reopening shows the same overlay, not a new one.
    EXPECT_EQ (host.provider.getShownPanel(), overlay);

    // Its close button hides the overlay, and with it the backdrop.
    overlay->getCloseButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! overlay->isVisible(); }, 2000));
    EXPECT_FALSE (host.provider.isShowing());
    EXPECT_TRUE (fadedOut (host.provider));
}

TEST (OverLayComponent, RendersTheStripAndTheFullEditor)
{
    SlotHost host;
    host.setSize (640, 300);
    CompStrip element;
    auto strip = element.createEditor();
    host.content.addAndMakeVisible (*strip);
    strip->setBounds (0, 0, host.content.getWidth(), strip->getHeight());

    // Snapshots go into the folder holding the file named by TORVIK_GALLERY_PNG.
    const auto folder = juce::File (TORVIK_GALLERY_PNG).getParentDirectory();
    saveSnapshot (*strip, folder.getChildFile ("chain-strip.png"));

    auto* gui = dynamic_cast<MultiFXGUI*> (strip.get());
    ASSERT_NE (gui, nullptr);
    gui->getMoreButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return host.provider.isShowing(); }, 2000));
    // Waiting for the full fade-in makes the snapshot show the backdrop at its shown alpha.
    ASSERT_TRUE (fadedIn (host.provider));
    saveSnapshot (host, folder.getChildFile ("chain-editor.png"));
    EXPECT_TRUE (folder.getChildFile ("chain-editor.png").existsAsFile());
}
