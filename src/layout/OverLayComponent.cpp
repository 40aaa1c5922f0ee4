/*
 * A titled frame for a panel: a title row of EditorLayout::rowHeight, holding the name text and a
 * square close button at its right, with the owned panel filling the rest. Closing only hides the
 * frame, and whoever watches its visibility reacts. The title is refreshed from nameOf whenever
 * nameSource broadcasts.
 */
#include "layout/OverLayComponent.h"

#include "look/EditorLayout.h"
#include "look/Palette.h"

OverLayComponent::OverLayComponent (LayoutSlotSource* s, juce::ChangeBroadcaster* ns, std::function<juce::String()> n,
                                    std::unique_ptr<juce::Component> p) :
    source (s), nameSource (ns), nameOf (std::move (n)), panel (std::move (p))
{
    setOpaque (true);
    title.setColour (juce::Label::textColourId, Palette::white);
    title.setJustificationType (juce::Justification::centredLeft);
    // Clicks on the title pass through to the frame.
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);

    if (panel != nullptr)
        addAndMakeVisible (*panel);

    if (nameSource != nullptr)
        nameSource->addChangeListener (this);

    // Sets the first title without waiting for a broadcast.
    changeListenerCallback (nullptr);
}

OverLayComponent::~OverLayComponent()
{
    if (nameSource != nullptr)
        nameSource->removeChangeListener (this);
}

void OverLayComponent::paint (juce::Graphics& g) { g.fillAll (Palette::baseDark); }

void OverLayComponent::resized()
{
    const int r = EditorLayout::rowHeight;
    // For example, with a row height of 24 on a 300-wide frame, the title takes 276 pixels and the
    // button the last 24.
    title.setBounds (0, 0, getWidth() - r, r);
    closeButton.setBounds (getWidth() - r, 0, r, r);

    if (panel != nullptr)
        panel->setBounds (0, r, getWidth(), getHeight() - r);
}

// Only hides the frame; a LayoutSlotProvider backdrop holding it sees the visibility change and
// fades out.
void OverLayComponent::buttonClicked (juce::Button*) { setVisible (false); }

void OverLayComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // An empty nameOf leaves the title as it is.
    if (nameOf)
        title.setText (nameOf(), juce::dontSendNotification);
}
