/*
 * Lays out a parameter's icon, name, value control and description, switching between a stacked
 * layout and one line depending on the height it gets. setParameter fills the texts and replaces
 * the control; resized places whatever exists.
 */
#include "editor/ParameterAnalyzer.h"

#include "look/EditorLayout.h"

ParameterAnalyzer::ParameterAnalyzer (Parameter* p)
{
    name.setJustificationType (juce::Justification::centred);
    description.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (icon);
    addAndMakeVisible (name);
    addAndMakeVisible (description);

    if (p != nullptr)
        setParameter (p);
}

void ParameterAnalyzer::setParameter (Parameter* p)
{
    // Stored even when null; a null parameter keeps the earlier icon, texts and control on screen.
    parameter = p;

    if (p == nullptr)
        return;

    // A parameter without an icon of its own shows the generic star.
    const auto iconName = p->getIconName();
    icon.setIcon (iconName.isNotEmpty() ? iconName : juce::String ("star"));
    name.setText (p->getDisplayName(), juce::dontSendNotification);
    description.setText (p->getDescription(), juce::dontSendNotification);

    // The new control deletes the previous one through the unique_ptr.
    slider = std::make_unique<ParameterSlider> (p, juce::String(), true);
    addAndMakeVisible (*slider);
    resized();
}

void ParameterAnalyzer::editValue()
{
    if (slider != nullptr)
        slider->showEditor();
}

void ParameterAnalyzer::resized()
{
    constexpr int row = EditorLayout::rowHeight;
    auto area = getLocalBounds();

    // Four rows are needed for the stacked layout: icon, name, control, and at least a row for the
    // description.
    if (area.getHeight() >= 4 * row)
    {
        icon.setBounds (area.removeFromTop (row).withSizeKeepingCentre (row, row));
        name.setBounds (area.removeFromTop (row));

        if (slider != nullptr)
            slider->setBounds (area.removeFromTop (row));

        description.setBounds (area);
        return;
    }

    const auto h = area.getHeight();
    // The icon square is never taller than the line: with h = 12 and row 18 it is 12 by 12.
    icon.setBounds (
        area.removeFromLeft (juce::jmin (h, row)).withSizeKeepingCentre (juce::jmin (h, row), juce::jmin (h, row)));
    // Name and control each take up to four columns, or what is left of the width, whichever is
    // less.
    name.setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), 4 * EditorLayout::columnWidth)));

    if (slider != nullptr)
        slider->setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), 4 * EditorLayout::columnWidth)));

    description.setBounds (area);
}
