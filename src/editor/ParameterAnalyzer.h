#pragma once

#include "editor/ParameterSlider.h"
#include "look/IconButton.h"

/** The help a parameter control shows in the status bar: the parameter's
    icon, its display name, a control for it and its description. With room
    for four rows they stand top to bottom; in a status line of one or two
    rows they stand side by side (icon, name, control, then the description
    in what is left). Message thread. */
class ParameterAnalyzer : public juce::Component
{
public:
    explicit ParameterAnalyzer (Parameter* parameter = nullptr);

    /** Shows another parameter (replaces the control). */
    void setParameter (Parameter* parameter);
    Parameter* getParameter() const { return parameter.get(); }

    /** Turns the shown value into text entry with its text selected. */
    void editValue();

    ParameterSlider* getSlider() const noexcept { return slider.get(); }
    IconButton& getIcon() noexcept { return icon; }
    juce::Label& getNameLabel() noexcept { return name; }
    juce::Label& getDescriptionLabel() noexcept { return description; }

    void resized() override;

private:
    juce::WeakReference<Parameter> parameter;
    IconButton icon { "star" };
    juce::Label name, description;
    std::unique_ptr<ParameterSlider> slider;
};
