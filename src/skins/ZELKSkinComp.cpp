/*
 * Ties a skin comp to an effect parameter held through a weak reference. Binding makes the comp
 * the parameter's change listener and passes the comp's help and title to it. While bound, values
 * are read and written through the parameter's normalised value; unbound, the plain comp handles
 * them. The parameter's change messages are passed on as the comp's own.
 */
#include "skins/ZELKSkinComp.h"

#include "skins/Skin.h"

#include <cmath>

ZELKSkinComp::ZELKSkinComp (Skin& owner) : SkinComp (owner) {}

ZELKSkinComp::~ZELKSkinComp()
{
    if (auto* p = parameter.get())
        p->removeChangeListener (this);
}

void ZELKSkinComp::bindParameter (Parameter* newParameter)
{
    if (auto* old = parameter.get())
        old->removeChangeListener (this);

    parameter = newParameter;

    if (auto* p = parameter.get())
    {
        p->addChangeListener (this);
        p->setDescription (getHelp());
        p->setDisplayName (getTitle());
    }
}

double ZELKSkinComp::getDefaultValue()
{
    if (auto* p = parameter.get())
        return p->getDefaultNormalisedValue();

    return getValue();
}

void ZELKSkinComp::setValue (double newValue)
{
    // A NaN would come out of jlimit unchanged, so it is dropped here before either the parameter
    // or the comp stores it.
    if (std::isnan (newValue))
        return;

    newValue = juce::jlimit (0.0, 1.0, newValue);

    // An equal value is skipped to avoid a needless write and its notification. Otherwise v maps
    // linearly onto the range: v 0.25 on a 20..320 range gives 20 + 0.25 * 300 = 95.
    if (auto* p = parameter.get())
        if (newValue != p->getNormalisedValue())
            p->setValue (p->getMinimum() + newValue * (p->getMaximum() - p->getMinimum()));

    SkinComp::setValue (newValue);
}

double ZELKSkinComp::getValue()
{
    if (auto* p = parameter.get())
        return p->getNormalisedValue();

    return SkinComp::getValue();
}

juce::String ZELKSkinComp::getCaption()
{
    auto* p = parameter.get();
    return p != nullptr ? p->getValueText().toUpperCase() : juce::String();
}

void ZELKSkinComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == parameter.get())
        sendChangeMessage();
    else
        SkinComp::changeListenerCallback (source);
}
