/*
 * Shows one panel at a time over the area of a named slot of the served component. The panel sits
 * on a backdrop child that fades in and out through the desktop's shared ComponentAnimator.
 * showInSlot records the source, slot name and border in the LayoutStore, puts the panel into the
 * backdrop, fits the backdrop to the slot and lays the panel out. The backdrop watches its panel
 * and calls back through panelGone when the panel hides, is deleted or moves to another parent,
 * and that fades the backdrop out. The animator's change messages make it invisible once the fade
 * ends, and resizes of the served component fit it back onto the remembered slot.
 */
#include "layout/LayoutSlotProvider.h"

#include "look/Palette.h"

//==============================================================================
LayoutSlotProvider::ModalBackdrop::ModalBackdrop (LayoutSlotProvider& o) : owner (o)
{
    setOpaque (false);
    setVisible (false);
    // The shared animator broadcasts for every component it moves, so the callback has to check
    // that the animation is this backdrop's own.
    juce::Desktop::getInstance().getAnimator().addChangeListener (this);
}

LayoutSlotProvider::ModalBackdrop::~ModalBackdrop()
{
    juce::Desktop::getInstance().getAnimator().removeChangeListener (this);
    // false leaves the backdrop where it is instead of jumping to the end state of a running fade.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setPanel (nullptr);
}

void LayoutSlotProvider::ModalBackdrop::paint (juce::Graphics& g) { g.fillAll (Palette::baseDark); }

void LayoutSlotProvider::ModalBackdrop::resized() { owner.layoutPanel(); }

void LayoutSlotProvider::ModalBackdrop::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Only a finished fade-out hides the backdrop; the end of a fade-in leaves closing false and
    // changes nothing.
    if (closing && ! juce::Desktop::getInstance().getAnimator().isAnimating (this))
    {
        closing = false;
        setVisible (false);
    }
}

void LayoutSlotProvider::ModalBackdrop::setPanel (juce::Component* newPanel)
{
    // Setting the same panel again returns here, so the listener is never registered twice.
    if (newPanel == panel.getComponent())
        return;

    if (auto* old = panel.getComponent())
    {
        // The listener is removed before the child is, so removing it here does not call back into
        // componentParentHierarchyChanged and panelGone.
        old->removeComponentListener (this);

        // A panel that was already moved into another parent is left there.
        if (old->getParentComponent() == this)
            removeChildComponent (old);
    }

    panel = newPanel;

    if (newPanel != nullptr)
        newPanel->addComponentListener (this);
}

void LayoutSlotProvider::ModalBackdrop::fadeIn()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // Cancels a running fade-out without jumping to its end, and clears closing so that fade's
    // change message cannot hide the backdrop again.
    animator.cancelAnimation (this, false);
    closing = false;
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    // Fades from 0 to shownAlpha (0.8) over fadeMilliseconds (10 ms) without moving the backdrop.
    animator.animateComponent (this, getBounds(), shownAlpha, fadeMilliseconds, false, 1.0, 1.0);
}

void LayoutSlotProvider::ModalBackdrop::fadeOut()
{
    // Hiding a backdrop that is not visible sets no closing flag.
    if (! isVisible())
        return;

    closing = true;
    juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, false, 1.0,
                                                                 1.0);
}

void LayoutSlotProvider::ModalBackdrop::componentVisibilityChanged (juce::Component& c)
{
    if (&c == panel.getComponent() && ! c.isVisible())
        panelGone();
}

void LayoutSlotProvider::ModalBackdrop::componentBeingDeleted (juce::Component& c)
{
    if (&c == panel.getComponent())
        panelGone();
}

void LayoutSlotProvider::ModalBackdrop::componentParentHierarchyChanged (juce::Component& c)
{
    // showInSlot adds the panel to the backdrop after setPanel, so that change reaches this check
    // with this as the parent and does not count as losing the panel.
    if (&c == panel.getComponent() && c.getParentComponent() != this)
        panelGone();
}

void LayoutSlotProvider::ModalBackdrop::panelGone()
{
    if (auto* old = panel.getComponent())
        old->removeComponentListener (this);

    // The panel is detached before the owner is told, so the owner sees no panel from here on.
    panel = nullptr;
    owner.panelGone();
}

//==============================================================================
LayoutSlotProvider::LayoutSlotProvider (juce::Component& s, LayoutStore* st) : served (s), store (st), backdrop (*this)
{
    // The backdrop starts as a hidden child of the served component, and the served component is
    // watched only for its resizes.
    served.addChildComponent (backdrop);
    served.addComponentListener (this);
}

LayoutSlotProvider::~LayoutSlotProvider()
{
    served.removeComponentListener (this);
    backdrop.setPanel (nullptr);
}

LayoutStore& LayoutSlotProvider::getStore()
{
    // store is held weakly: once the processor's store is deleted, the provider falls back to its
    // own empty store.
    if (auto* s = store.get())
        return *s;

    return ownStore;
}

void LayoutSlotProvider::addSlot (juce::Component* slotComponent, const juce::String& name)
{
    // A name added again replaces the earlier component; a slot component that is later deleted
    // reads back as null.
    slots.set (name, slotComponent);
}

juce::Component* LayoutSlotProvider::getSlot (const juce::String& name) const
{
    return slots.contains (name) ? slots[name].getComponent() : nullptr;
}

void LayoutSlotProvider::showInSlot (juce::Component* panel, LayoutSlotSource* source, const juce::String& slotName,
                                     juce::BorderSize<int> border)
{
    // An unknown slot name returns before the store is touched.
    if (! slots.contains (slotName))
        return;

    auto& st = getStore();
    // Clearing the slot name first means a call that ends in hide() leaves no slot remembered,
    // while the border is stored either way.
    st.setShownSlotName ({});
    st.setShownBorder (border);

    // Asking for the shown source again toggles the panel off; during a fade-out isShowing() is
    // false, so the same request shows the panel again.
    const bool sameSource = source != nullptr && st.getShownSource() == source && isShowing();

    if (panel == nullptr || sameSource)
    {
        hide();
        return;
    }

    // The slot is remembered (not cleared) so that a resize of the editor
    // puts the backdrop back over the slot, not over the whole editor.
    st.setShownSource (source);
    st.setShownSlotName (slotName);
    backdrop.setPanel (panel);

    // A slot that is not laid out yet, at zero size, keeps the backdrop's current bounds until the
    // next resize of the served component fits it.
    if (auto* slot = getSlot (slotName); slot != nullptr && slot->getWidth() > 0 && slot->getHeight() > 0)
        backdrop.setBounds (served.getLocalArea (slot, slot->getLocalBounds()));

    // The panel is added after setPanel so the backdrop already listens to it; being added here
    // gives it this backdrop as parent, which does not count as losing the panel.
    backdrop.addAndMakeVisible (panel);
    // Called directly because the backdrop's bounds may not have changed, in which case resized()
    // does not run.
    layoutPanel();
    backdrop.fadeIn();
}

void LayoutSlotProvider::hide()
{
    getStore().setShownSource (nullptr);
    backdrop.fadeOut();
}

bool LayoutSlotProvider::isShowing() const { return backdrop.isVisible() && ! backdrop.isClosing(); }

void LayoutSlotProvider::panelGone()
{
    // Guards against a second fadeOut when the panel goes away while the backdrop is already
    // hidden or closing.
    if (backdrop.isVisible() && ! backdrop.isClosing())
        hide();
}

void LayoutSlotProvider::layoutPanel()
{
    auto* panel = backdrop.getPanel();

    if (panel == nullptr)
        return;

    const auto area = backdrop.getLocalBounds();
    const auto border = getStore().getShownBorder();

    // For example, on a 300x200 backdrop a border of 10 on every side gives the panel 280x180 at
    // (10,10); with no border, a 100x50 panel is centred; with no border and no size, the panel
    // fills the backdrop.
    if (! border.isEmpty())
        panel->setBounds (border.subtractedFrom (area));
    else if (panel->getWidth() > 0 && panel->getHeight() > 0)
        panel->setBounds (area.withSizeKeepingCentre (panel->getWidth(), panel->getHeight()));
    else
        panel->setBounds (area);
}

void LayoutSlotProvider::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (&c != &served || ! wasResized)
        return;

    // The backdrop first fills the served component and is then narrowed to the remembered slot,
    // when that slot's component still exists.
    backdrop.setBounds (served.getLocalBounds());

    if (auto* slot = getSlot (getStore().getShownSlotName()); slot != nullptr)
        backdrop.setBounds (served.getLocalArea (slot, slot->getLocalBounds()));

    layoutPanel();
}

LayoutSlotProvider* LayoutSlotProvider::findProvider (const juce::Component* component)
{
    // The walk starts at the component itself; an Owner that returns null does not stop it, and
    // the search goes on to the parents.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* o = dynamic_cast<const Owner*> (c))
            if (auto* p = const_cast<Owner*> (o)->getLayoutSlotProvider())
                return p;

    return nullptr;
}
