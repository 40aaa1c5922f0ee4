/*
 * Builds a generic view of a product: one ToolbarSlider per parameter, rebuilt from scratch
 * whenever the product broadcasts a change, laid out as equal full-width rows.
 */
#include "editor/ParameterSourceGUI.h"

#include "look/Palette.h"
#include "product/Product.h"

ParameterSourceGUI::ParameterSourceGUI (Product& p) : product (&p)
{
    p.addChangeListener (this);
    // Builds the first set of controls, since no change message has arrived yet.
    changeListenerCallback (nullptr);
}

ParameterSourceGUI::~ParameterSourceGUI()
{
    if (auto* p = product.get())
        p->removeChangeListener (this);
}

void ParameterSourceGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    controls.clear();

    if (auto* p = product.get())
    {
        // Counts down, so control 0 drives the last parameter and sits in the top row; with 3
        // parameters, parameter 2 is on top.
        for (int i = p->getNumParameters(); --i >= 0;)
        {
            auto* control = controls.add (new ToolbarSlider (p->getParameter (i), {}, false));
            addAndMakeVisible (control);
        }
    }

    resized();
}

void ParameterSourceGUI::resized()
{
    if (controls.isEmpty())
        return;

    // Integer division: a height of 100 over 3 controls gives rows of 33, leaving one pixel unused
    // at the bottom.
    const auto rowHeight = getHeight() / controls.size();

    for (int k = 0; k < controls.size(); ++k)
        controls.getUnchecked (k)->setBounds (0, k * rowHeight, getWidth(), rowHeight);
}

void ParameterSourceGUI::paint (juce::Graphics& g) { g.fillAll (Palette::baseColour); }
