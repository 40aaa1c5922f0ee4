#pragma once

#include "product/ProductSkin.h"
#include "skins/Skin.h"

class ParameterSource;

/** The product's skin: its comps are ZELKSkinComps, which bind to the
    effect's parameters by name. Readouts start hidden. */
class ZELKSkin : public Skin,
                 public ProductSkin
{
public:
    ZELKSkin();
    ~ZELKSkin() override = default;

    // ProductSkin: the skin's own operations.
    const juce::File& getFile() const noexcept override { return Skin::getFile(); }
    void loadFromFile (const juce::File& descriptionFile) override { Skin::loadFromFile (descriptionFile); }
    double getScale() const override { return Skin::getScale(); }
    void setScale (double newScale, bool notifySynchronously) override
    {
        Skin::setScale (newScale, notifySynchronously);
    }
    juce::Value& getShowParameterReadouts() noexcept override { return Skin::getShowParameterReadouts(); }

    std::unique_ptr<SkinComp> createComp() override;

    /** Binds each parameter, from the last to the first, to the comp named
        exactly like it (the last such comp). Parameters without a comp and
        comps without a parameter stay unbound. Called after every load of a
        new description, with the effect element's parameter list. */
    void bindParameters (const ParameterSource& parameters) override;
    /** The comps named "input-level" and "output-level" show the meters. */
    void bindLevelMeters (LevelMeter& input, LevelMeter& output) override;

    static constexpr const char* inputLevelName = "input-level";
    static constexpr const char* outputLevelName = "output-level";

private:
    JUCE_DECLARE_NON_COPYABLE (ZELKSkin)
};
