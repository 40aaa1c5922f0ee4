// The parameter's standard control is a view: it is made here, in the
// editor, so that the parameter model never includes its controls.
#include "editor/ParameterSlider.h"

std::unique_ptr<juce::Component> Parameter::createSlider()
{
    return std::make_unique<ParameterSlider> (this, juce::String(), false);
}
