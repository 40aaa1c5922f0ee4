#include "editor/SettingsPanel.h"

#include "look/Palette.h"

SettingsPanel::SettingsPanel (PropertySource& source)
{
    source.addPropertiesTo (*this);
    setOpaque (false);

    // The rows are nested inside the panel's viewport: walk the whole tree.
    std::function<void (juce::Component&)> clear = [&] (juce::Component& c)
    {
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (&c))
        {
            row->setOpaque (false);
            row->setColour (juce::PropertyComponent::labelTextColourId, Palette::white);
        }

        for (auto* child : c.getChildren())
            clear (*child);
    };

    clear (*this);
}
