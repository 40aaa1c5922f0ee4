#include "editor/ZELKSkinCompParameterSlider.h"

#include "skins/SkinComp.h"
#include "skins/ZELKSkinComp.h"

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

//==============================================================================
// The comp's control is made here, with the editor's controls, so that the
// skin model never includes them.
std::unique_ptr<juce::Component> ZELKSkinComp::createComponent()
{
    auto* p = parameter.get();
    auto* s = getSkin();

    if (p == nullptr || s == nullptr)
        return {};

    return std::make_unique<ZELKSkinCompParameterSlider> (p, *s, getType());
}
