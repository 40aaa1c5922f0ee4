#pragma once

#include "model/SimpleNamableObject.h"

class Parameter;

/** One named choice of a parameter: the value it stands for, an optional
    icon, and an optional tag naming an object the choice stands for. */
class ParameterOption : public SimpleNamableObject
{
public:
    /** May intercept a choice picked from the menu. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** True when the listener handled the choice itself. */
        virtual bool optionChosen (Parameter* parameter, ParameterOption* option) = 0;
    };

    ParameterOption (const juce::String& name, Listener* listener, juce::int64 tag, double optionValue);
    ParameterOption (const juce::String& name, const juce::String& iconName, double optionValue);

    const juce::String& getIconName() const noexcept { return iconName; }
    double getOptionValue() const noexcept { return optionValue; }
    juce::int64 getTag() const noexcept { return tag; }
    Listener* getListener() const noexcept { return listener; }

private:
    juce::String iconName;
    double optionValue = 0.0;
    juce::int64 tag = 0;
    Listener* listener = nullptr;
};
