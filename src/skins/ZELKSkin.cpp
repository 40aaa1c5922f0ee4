/*
 * Creates ZELKSkinComp comps and binds them by name to parameters and to the two level meters.
 */
#include "skins/ZELKSkin.h"

#include "params/ParameterSource.h"
#include "skins/ZELKSkinComp.h"

// Readouts start switched off for this skin.
ZELKSkin::ZELKSkin() { getShowParameterReadouts() = false; }

std::unique_ptr<SkinComp> ZELKSkin::createComp() { return std::make_unique<ZELKSkinComp> (*this); }

void ZELKSkin::bindParameters (const ParameterSource& parameters)
{
    auto& ownComps = getComps();

    for (int i = parameters.getNumParameters(); --i >= 0;)
    {
        auto* parameter = parameters.getParameter (i);

        if (parameter == nullptr)
            continue;

        // Searching from the last comp, the first name match takes the parameter and ends the
        // search, even when that comp is no ZELKSkinComp.
        for (int c = ownComps.getNumItems(); --c >= 0;)
        {
            auto* comp = ownComps.getTypedItem (c);

            if (comp->getName() == parameter->getName())
            {
                if (auto* bindable = dynamic_cast<ZELKSkinComp*> (comp))
                    bindable->bindParameter (parameter);

                break;
            }
        }
    }
}

void ZELKSkin::bindLevelMeters (LevelMeter& input, LevelMeter& output)
{
    // Every comp with either level name gets its meter, not only the first.
    for (auto* item : getComps().getItems())
        if (auto* comp = dynamic_cast<ZELKSkinComp*> (item))
        {
            if (comp->getName() == inputLevelName)
                comp->bindLevelMeter (&input);
            else if (comp->getName() == outputLevelName)
                comp->bindLevelMeter (&output);
        }
}
