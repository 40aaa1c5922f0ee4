/*
 * Builds a 0..1 switch whose two options name the values "off" and "on".
 */
#include "params/OnOffParameter.h"

OnOffParameter::OnOffParameter (const juce::String& name, bool on) : SimpleParameter (name, 0.0, 1.0, on ? 1.0 : 0.0)
{
    addOption (new ParameterOption ("off", juce::String(), 0.0));
    addOption (new ParameterOption ("on", juce::String(), 1.0));
}
