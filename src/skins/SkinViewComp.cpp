/*
 * Gives child components the viewed skin's scale and the design origin offset, with neutral values
 * once the skin is gone.
 */
#include "skins/SkinViewComp.h"

SkinViewComp::SkinViewComp (Skin* s) : viewedSkin (s) {}

SkinViewComp::~SkinViewComp() { masterReference.clear(); }

double SkinViewComp::getSkinScale() const
{
    auto* s = viewedSkin.get();
    return s != nullptr ? s->getScale() : 1.0;
}

juce::Point<int> SkinViewComp::getDesignOffset() const
{
    if (auto* s = viewedSkin.get())
        return { -s->getBounds().getX(), -s->getBounds().getY() };

    return {};
}
