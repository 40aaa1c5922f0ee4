/*
 * Paints a bevel after its children, so it lies over them, while clicks pass through it to the
 * children.
 */
#include "look/BevelOverlayComp.h"

#include "look/PellinLook.h"

BevelOverlayComp::BevelOverlayComp() { setInterceptsMouseClicks (false, true); }

void BevelOverlayComp::paintOverChildren (juce::Graphics& g)
{
    drawBevel (g, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), PellinLook::bevelDepth, PellinLook::cornerSize,
               Palette::baseColour);
}
