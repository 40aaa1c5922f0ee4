/*
 * Builds the invisible control laid over a skin comp and changes how choice comps react to the
 * mouse. ZELKSkinComp::createComponent chooses between this control and a level meter view. Comps
 * that are not choices keep ParameterSlider's behaviour for drags, releases and the wheel.
 */
#include "editor/ZELKSkinCompParameterSlider.h"

#include "editor/LevelMeterView.h"
#include "skins/ZELKSkin.h"

#include "skins/SkinComp.h"
#include "skins/ZELKSkinComp.h"

ZELKSkinCompParameterSlider::ZELKSkinCompParameterSlider (Parameter* parameter, Skin& s, int compType) :
    ParameterSlider (parameter), skin (&s), isChoice (compType == SkinComp::choice)
{
    // At alpha 0 the slider still receives mouse events, and the skin's picture stays visible
    // beneath it.
    setAlpha (0.0f);
    setOpaque (false);
    setVisible (compType != SkinComp::displayOnly);
}

bool ZELKSkinCompParameterSlider::shouldShowReadouts() const
{
    auto* s = skin.get();
    // Without the skin, readouts stay off.
    return s != nullptr && (bool) s->getShowParameterReadouts().getValue();
}

void ZELKSkinCompParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isChoice)
        ParameterSlider::mouseDrag (e);
}

void ZELKSkinCompParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    // The menu (right button, ctrl) and the reset (command) stay as on any
    // control; a plain click steps.
    if (isChoice && ! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isRightButtonDown() && ! e.mods.isCtrlDown() &&
        ! e.mods.isCommandDown())
    {
        stepBy (1, false, true);
        return;
    }

    ParameterSlider::mouseUp (e);
}

void ZELKSkinCompParameterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isChoice)
    {
        ParameterSlider::mouseWheelMove (e, wheel);
        return;
    }

    // Only vertical wheel movement steps a choice: a positive deltaY steps forward by one and a
    // negative one back by one, while a purely horizontal scroll does nothing.
    if (wheel.deltaY != 0.0f)
        stepBy (wheel.deltaY > 0.0f ? 1 : -1, false);
}

//==============================================================================
// The comp's control is made here, with the editor's controls, so that the
// skin model never includes them.
std::unique_ptr<juce::Component> ZELKSkinComp::createComponent()
{
    // A comp with a level meter gets the meter view whatever its parameter, and the meter's label
    // falls back to the name when the title is empty.
    if (levelMeter != nullptr)
    {
        auto meter = std::make_unique<LevelMeterView> (*levelMeter, getTitle().isNotEmpty() ? getTitle() : getName());
        meter->setVisible (true);
        return meter;
    }

    auto* p = parameter.get();
    auto* s = getSkin();

    // A missing parameter or skin yields no component at all.
    if (p == nullptr || s == nullptr)
        return {};

    return std::make_unique<ZELKSkinCompParameterSlider> (p, *s, getType());
}
