/*
 * An invisible parameter slider (alpha zero, not opaque) over a skin comp, hidden for display-only
 * comps. Its readouts follow the skin's switch and stay off when the skin reference is null.
 */
#include "skins/ZELKSkinCompParameterSlider.h"

#include "skins/SkinComp.h"

ZELKSkinCompParameterSlider::ZELKSkinCompParameterSlider (Parameter* parameter, Skin& s, int compType) :
    ParameterSlider (parameter), skin (&s)
{
    setAlpha (0.0f);
    setOpaque (false);
    setVisible (compType != SkinComp::displayOnly);
}

bool ZELKSkinCompParameterSlider::shouldShowReadouts() const
{
    auto* s = skin.get();
    return s != nullptr && (bool) s->getShowParameterReadouts().getValue();
}
