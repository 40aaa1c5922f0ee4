#pragma once

#include <memory>

class Preset;
class PresetListBase;

/** Makes presets of the current settings: the product, for its preset list. */
class PresetSource
{
public:
    virtual ~PresetSource() = default;

    /** A new preset holding the current state, owned by the caller; null when
        none can be made. */
    virtual std::unique_ptr<Preset> createPreset (PresetListBase& presetList) = 0;
};
