#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A model object that offers settings controls for the settings panel. */
class PropertySource
{
public:
    virtual ~PropertySource() = default;

    virtual juce::String getPropertiesTitle() { return "properties"; }
    virtual juce::Array<juce::PropertyComponent*> getPropertyComponents() { return {}; }

    /** Adds the components as one open section titled getPropertiesTitle();
        an empty list adds nothing. The panel owns what it is given. */
    virtual void addPropertiesTo (juce::PropertyPanel& panel);
};
