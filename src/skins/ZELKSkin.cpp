#include "skins/ZELKSkin.h"

#include "skins/ZELKSkinComp.h"

ZELKSkin::ZELKSkin() { getShowParameterReadouts() = false; }

std::unique_ptr<SkinComp> ZELKSkin::createComp() { return std::make_unique<ZELKSkinComp> (*this); }

void ZELKSkin::bindParameters (const juce::Array<Parameter*>& parameters)
{
    auto& ownComps = getComps();

    for (int i = parameters.size(); --i >= 0;)
    {
        auto* parameter = parameters.getUnchecked (i);

        if (parameter == nullptr)
            continue;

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
