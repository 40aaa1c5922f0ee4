#pragma once

#include "product/PresetListBase.h"

/** A preset list whose presets are of class PresetType (Preset or a class
    derived from it with the same constructions). */
template <class PresetType>
class PresetList : public PresetListBase
{
public:
    using PresetListBase::PresetListBase;

    std::unique_ptr<Preset> createPresetFromFile (const juce::File& file) override
    {
        return std::make_unique<PresetType> (file);
    }

    std::unique_ptr<Preset> createPresetFromXml (const juce::XmlElement& element) override
    {
        return std::make_unique<PresetType> (element);
    }
};
