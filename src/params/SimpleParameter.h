#pragma once

#include "params/Parameter.h"

#include <map>

/** The concrete numeric parameter: range, default, mouse step sizes and the
    typed-text reader. Every parameter kind derives from it. */
class SimpleParameter : public Parameter,
                        public virtual ParameterTextReader
{
public:
    SimpleParameter (const juce::String& name, double minimum, double maximum, double defaultValue);
    ~SimpleParameter() override = default;

    juce::String getIconName() const override;

    double getMinimum() const override { return minimum; }
    double getMaximum() const override { return maximum; }
    double getDefault() const override { return defaultValue; }

    void setMinimum (double v) { minimum = v; }
    void setMaximum (double v) { maximum = v; }
    void setDefault (double v) { defaultValue = v; }

    /** The preset form, followed by one sibling "stepsize" element per drag
        division entry. */
    void writeParameterXml (juce::XmlElement& parent, int flags, const juce::String& suffix = {}) override;
    /** Reads the preset form, then every "stepsize" child of parent. */
    void readParameterXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager,
                           const juce::String& suffix = {}) override;

    /** A step in normalised units for a mouse drag (per pixel) or one wheel
        notch, for the given modifier keys. */
    virtual double getStepSize (const juce::ModifierKeys& modifiers, bool forWheel) const;

    /** Typed text: the leading number, or with options the value of the last
        option named by the text (any case); unknown names keep the value. */
    double parseText (Parameter* parameter, const juce::String& text) override;

    virtual void setWheelDivisions (const juce::ModifierKeys& modifiers, double divisions);
    void setDragDivisions (const juce::ModifierKeys& modifiers, double divisions);

    /** The modifier bits that key the step maps: keyboard modifiers only, so a
        held mouse button does not change the step. */
    static int modifierKey (const juce::ModifierKeys& modifiers) noexcept;

private:
    double minimum, maximum, defaultValue;
    std::map<int, double> dragDivisions, wheelDivisions;
};
