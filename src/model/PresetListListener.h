#pragma once

#include <juce_data_structures/juce_data_structures.h>

class PresetListBase;

/** Told when a preset list loads a preset. Every persistent object is one,
    so the product can hand a loaded preset to the object it belongs to. */
class PresetListListener
{
public:
    virtual ~PresetListListener() = default;

    virtual void presetLoaded (PresetListBase* presetList, juce::XmlElement* presetElement,
                               juce::UndoManager* undoManager) = 0;
    virtual bool acceptsPresets() { return true; }
};
