#pragma once

#include "skins/Skin.h"

class ParameterSource;

/** The product's skin: its comps are ZELKSkinComps, which bind to the
    effect's parameters by name. Readouts start hidden. */
class ZELKSkin : public Skin
{
public:
    ZELKSkin();
    ~ZELKSkin() override = default;

    std::unique_ptr<SkinComp> createComp() override;

    /** Binds each parameter, from the last to the first, to the comp named
        exactly like it (the last such comp). Parameters without a comp and
        comps without a parameter stay unbound. Called after every load of a
        new description, with the effect element's parameter list. */
    void bindParameters (const ParameterSource& parameters);

private:
    JUCE_DECLARE_NON_COPYABLE (ZELKSkin)
};
