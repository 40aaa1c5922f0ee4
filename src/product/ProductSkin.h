#pragma once

#include <juce_data_structures/juce_data_structures.h>

class LevelMeter;
class ParameterSource;

/** What the product does with its skin: load a description, bind the
    effect's parameters to its comps and keep the view's scale and readout
    switch in the product's XML. The skin model (skins/ZELKSkin) implements
    it; skins sit above the product in the layers, so the product owns its
    skin through this interface and the frame makes it
    (ProductHost::createSkin). */
class ProductSkin
{
public:
    virtual ~ProductSkin() = default;

    /** The description file last loaded (none before the first load). */
    virtual const juce::File& getFile() const noexcept = 0;
    /** Loads a description; its pictures load in the background. */
    virtual void loadFromFile (const juce::File& descriptionFile) = 0;
    /** Binds the parameters to the comps named like them. */
    virtual void bindParameters (const ParameterSource& parameters) = 0;
    /** Hands the effect's input and output meters to the comps that show
        them ("input-level", "output-level"); the meters outlive the skin. */
    virtual void bindLevelMeters (LevelMeter&, LevelMeter&) {}

    virtual double getScale() const = 0;
    virtual void setScale (double newScale, bool notifySynchronously) = 0;
    /** The "show parameter readouts" switch. */
    virtual juce::Value& getShowParameterReadouts() noexcept = 0;
};
