/*
 * Styles each offered property component (20 pixels high, non-opaque, white label text, non-opaque
 * children) before handing the whole list to the panel as one section.
 */
#include "model/PropertySource.h"

void PropertySource::addPropertiesTo (juce::PropertyPanel& panel)
{
    auto components = getPropertyComponents();

    if (components.isEmpty())
        return;

    for (auto* component : components)
    {
        component->setPreferredHeight (20);
        component->setOpaque (false);
        component->setColour (juce::PropertyComponent::labelTextColourId, juce::Colours::white);

        for (auto* child : component->getChildren())
            child->setOpaque (false);
    }

    panel.addSection (getPropertiesTitle(), components, true);
}
