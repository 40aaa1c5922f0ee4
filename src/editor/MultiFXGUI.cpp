/*
 * Builds two views of one chain element from its parameter lists: a compact strip of sliders and a
 * full grid of every editor parameter. Each view listens to the element and throws away and
 * recreates all its sliders on every change message, then lays them out again. The strip's "..."
 * button goes through toggleFullEditor, which makes the overlay once, hands it to the element to
 * keep, and shows or hides it through the LayoutSlotProvider found from the calling component.
 * Both views hold the element weakly and unsubscribe in their destructors only if it still exists.
 */
#include "editor/MultiFXGUI.h"

#include "chain/MultiFXChainElement.h"
#include "layout/LayoutSlotProvider.h"
#include "layout/OverLayComponent.h"
#include "look/EditorLayout.h"

//==============================================================================
MultiFXGUI::MultiFXGUI (MultiFXChainElement* e, bool h) : element (e), horizontal (h)
{
    // Added hidden: rebuild() decides whether "..." shows, once it knows how many parameters the
    // strip leaves out.
    addChildComponent (moreButton);
    moreButton.addListener (this);

    if (e != nullptr)
    {
        e->addChangeListener (this);

        // Only the horizontal strip gets an output meter, which is why getOutputMeter() is null
        // for a vertical one.
        if (horizontal)
        {
            // The meter's source re-reads the weak reference on every call and yields null once
            // the element is gone, so the meter can outlive the element.
            juce::WeakReference<MultiFXChainElement> weak (e);
            outputMeter = std::make_unique<LevelMeterView> (
                [weak] { return weak.get() != nullptr ? &weak.get()->getOutputMeter() : nullptr; }, "output level",
                true);
            addAndMakeVisible (*outputMeter);
        }
    }

    // Also runs for a null element, where it leaves the strip empty and the button hidden.
    rebuild();
}

MultiFXGUI::~MultiFXGUI()
{
    if (auto* e = element.get())
        e->removeChangeListener (this);
}

// Truncates after scaling: a rowHeight of 18 gives 21.6, so 21.
int MultiFXGUI::stripHeight() { return (int) (1.2 * EditorLayout::rowHeight); }

void MultiFXGUI::rebuild()
{
    // The OwnedArray deletes the old sliders, which also takes them out of this component, before
    // new ones are made from the current parameter list.
    sliders.clear();
    auto* e = element.get();

    if (e == nullptr)
    {
        moreButton.setVisible (false);
        return;
    }

    const auto strip = e->getMainParameters();

    for (auto* p : strip)
        addAndMakeVisible (sliders.add (new ToolbarSlider (p)));

    // For example, 4 strip parameters out of 9 editor parameters show "..."; equal counts hide it.
    moreButton.setVisible (strip.size() < e->getEditorParameters().size());

    // A horizontal strip keeps the height its owner gave it.
    if (horizontal || getWidth() > 0)
        resized();
}

void MultiFXGUI::resized()
{
    if (horizontal)
    {
        auto width = getWidth();

        if (outputMeter != nullptr)
        {
            // Clamped at zero so a strip narrower than meterWidth gives the sliders no room rather
            // than a negative width. reduced (4) insets the meter on every side.
            width = juce::jmax (0, width - meterWidth);
            outputMeter->setBounds (juce::Rectangle<int> (width, 0, meterWidth, getHeight()).reduced (4));
        }

        const int cells = sliders.size() + (moreButton.isVisible() ? 1 : 0);

        if (cells == 0)
            return;

        // For example, width 400 minus 64 for the meter leaves 336; three sliders plus a visible
        // "..." make 4 cells of 84. Any remainder of the division stays empty at the right.
        const int w = width / cells;

        for (int i = 0; i < sliders.size(); ++i)
            sliders[i]->setBounds (i * w, 0, w, getHeight());

        // Placed in the cell after the last slider even when hidden, so it is already in place
        // when it becomes visible.
        moreButton.setBounds (sliders.size() * w, 0, w, getHeight());
        return;
    }

    // Vertically, row 0 is left empty: slider i sits at (i + 1) * rowHeight, and "..." takes the
    // row after the last slider.
    const int r = EditorLayout::rowHeight;

    for (int i = 0; i < sliders.size(); ++i)
        sliders[i]->setBounds (0, (i + 1) * r, getWidth(), r);

    moreButton.setBounds (0, (sliders.size() + 1) * r, getWidth(), r);
}

void MultiFXGUI::changeListenerCallback (juce::ChangeBroadcaster*) { rebuild(); }

void MultiFXGUI::buttonClicked (juce::Button* b)
{
    if (b == &moreButton)
        toggleFullEditor (element.get(), *this);
}

void MultiFXGUI::toggleFullEditor (MultiFXChainElement* e, juce::Component& from)
{
    auto* provider = LayoutSlotProvider::findProvider (&from);

    // Nothing happens without an element or without a provider above `from`.
    if (e == nullptr || provider == nullptr)
        return;

    if (e->getOverlay() == nullptr)
    {
        juce::WeakReference<MultiFXChainElement> weak (e);
        // The overlay's title reads the element's name through a weak reference and becomes empty
        // once the element is gone.
        e->setOverlay (std::make_unique<OverLayComponent> (
            e, e, [weak] { return weak != nullptr ? weak->getName() : juce::String(); }, e->createLayoutSlotPanel()));
    }

    auto* overlay = e->getOverlay();

    // A second toggle while this overlay is the shown panel hides it, instead of showing it again.
    if (provider->isShowing() && provider->getShownPanel() == overlay)
    {
        provider->hide();
        return;
    }

    // The element's own slot when this editor has one, else the product's
    // area, which every editor has.
    juce::String slot = "product";

    // The first of the element's slot names that this editor's provider knows wins; if none is
    // known, "product" is used.
    for (auto& name : e->getLayoutSlotNames())
        if (provider->getSlot (name) != nullptr)
        {
            slot = name;
            break;
        }

    // The overlay may have been hidden by an earlier toggle, so it is made visible before the
    // provider shows it.
    overlay->setVisible (true);
    provider->showInSlot (overlay, e, slot);
}

//==============================================================================
MultiFXEditor::MultiFXEditor (MultiFXChainElement* e) : element (e)
{
    if (e != nullptr)
        e->addChangeListener (this);

    rebuild();
}

MultiFXEditor::~MultiFXEditor()
{
    if (auto* e = element.get())
        e->removeChangeListener (this);
}

void MultiFXEditor::rebuild()
{
    sliders.clear();

    if (auto* e = element.get())
        for (auto* p : e->getEditorParameters())
            addAndMakeVisible (sliders.add (new ToolbarSlider (p)));

    // Lays out at once so a rebuilt grid does not wait for the next size change.
    resized();
}

void MultiFXEditor::resized()
{
    const int n = sliders.size();

    if (n == 0)
        return;

    // Fewer than three controls still make one row of cells a third of the
    // height tall (the column count would otherwise be zero).
    const int columns = juce::jmax (1, n / 3);
    // For example, n = 9 gives 3 columns; with H 300 and W 600, s = min (100, 200) = 100.
    const int s = juce::jmin (getHeight() / 3, getWidth() / columns);

    // A zero-sized editor leaves the sliders where they were.
    if (s <= 0)
        return;

    int x = 0, y = 0;

    for (auto* slider : sliders)
    {
        // Wraps only when the next cell would pass the right edge and the row already has a cell.
        // With s = 100 and W = 600, six cells fit per row, so 9 sliders fill two rows.
        if (x > 0 && x + s > getWidth())
        {
            x = 0;
            y += s;
        }

        slider->setBounds (x, y, s, s);
        x += s;
    }
}

void MultiFXEditor::changeListenerCallback (juce::ChangeBroadcaster*) { rebuild(); }
