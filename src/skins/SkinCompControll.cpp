#include "skins/SkinCompControll.h"

SkinCompControll::SkinCompControll (SkinComp& c, SkinViewComp& v) :
    BoundDrivenComponent (&c.getGraphicArea()), comp (&c), view (&v)
{
    // Only the control takes the mouse; the rest of the area lets it through
    // to whatever lies below.
    setInterceptsMouseClicks (false, true);
    // Tab runs through the comps in the order the description lists them,
    // which the skin's author keeps in reading order.
    setExplicitFocusOrder (c.getParameterIndex() + 1);
    control = c.createComponent();

    if (control != nullptr)
    {
        // The control decides its own visibility once it has a parent.
        const auto wasVisible = control->isVisible();
        addAndMakeVisible (*control);
        control->setVisible (wasVisible);
    }

    c.addChangeListener (this);
    updateBounds();
    layOutControl();
}

SkinCompControll::~SkinCompControll()
{
    if (auto* c = comp.get())
        c->removeChangeListener (this);

    control.reset();
}

double SkinCompControll::getScale() const
{
    auto* v = view.get();
    return v != nullptr ? v->getSkinScale() : 1.0;
}

juce::Point<int> SkinCompControll::getOffset() const
{
    auto* v = view.get();
    return v != nullptr ? v->getDesignOffset() : juce::Point<int>();
}

void SkinCompControll::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The graphic area moved, or the comp changed (a new scale among others).
    updateBounds();
    layOutControl();
}

void SkinCompControll::resized() { layOutControl(); }

void SkinCompControll::layOutControl()
{
    auto* c = comp.get();

    if (control == nullptr || c == nullptr)
        return;

    if (! c->usesControlArea())
    {
        control->setBounds (getLocalBounds());
        return;
    }

    const auto& graphic = c->getGraphicArea().getBounds();
    control->setBounds (
        scaleRectangle (c->getControlArea().getBounds(), { -graphic.getX(), -graphic.getY() }, getScale()));
}
