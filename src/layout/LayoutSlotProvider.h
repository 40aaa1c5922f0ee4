#pragma once

#include "layout/LayoutStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The named layout slots of one editor. A panel is shown over a slot's
    area on a dark backdrop that fades in, at most one at a time; the
    processor's LayoutStore remembers which source is shown, in which slot
    and with which border, so the choice outlives the editor. Message
    thread. */
class LayoutSlotProvider : public juce::ComponentListener
{
public:
    /** The backdrop: a child of the served component, painted in the dark
        base colour, carrying the shown panel. It watches the panel, so a
        panel that hides itself (an overlay's close button) or goes away
        closes the backdrop too. */
    class ModalBackdrop : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ComponentListener
    {
    public:
        explicit ModalBackdrop (LayoutSlotProvider& owner);
        ~ModalBackdrop() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** The end of a fade: a backdrop faded out becomes invisible. */
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        void componentVisibilityChanged (juce::Component& c) override;
        void componentBeingDeleted (juce::Component& c) override;
        void componentParentHierarchyChanged (juce::Component& c) override;

        juce::Component* getPanel() const noexcept { return panel.getComponent(); }
        void setPanel (juce::Component* newPanel);
        /** Whether the backdrop is fading out (it hides when that ends). */
        bool isClosing() const noexcept { return closing; }
        void fadeIn();
        void fadeOut();

    private:
        void panelGone();

        LayoutSlotProvider& owner;
        juce::Component::SafePointer<juce::Component> panel;
        bool closing = false;
    };

    /** store: the processor's store (held weakly); may be null, then the
        provider keeps a store of its own. */
    LayoutSlotProvider (juce::Component& served, LayoutStore* store);
    ~LayoutSlotProvider() override;

    /** Makes the component's area the slot of that name. */
    void addSlot (juce::Component* slotComponent, const juce::String& name);
    juce::Component* getSlot (const juce::String& name) const;

    /** Shows the panel in the named slot, or hides the shown one when the
        panel is null or the same source is shown again. A slot name never
        added does nothing. */
    void showInSlot (juce::Component* panel, LayoutSlotSource* source, const juce::String& slotName,
                     juce::BorderSize<int> border = {});
    /** Hides the shown panel (fading the backdrop out). */
    void hide();

    /** Whether a panel is shown (and not being closed). */
    bool isShowing() const;
    juce::Component* getShownPanel() const { return backdrop.getPanel(); }
    ModalBackdrop& getBackdrop() noexcept { return backdrop; }
    LayoutStore& getStore();

    /** The provider of the editor that contains the component (the
        component itself included), or null. */
    static LayoutSlotProvider* findProvider (const juce::Component* component);

    /** What a served component implements so that findProvider finds it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual LayoutSlotProvider* getLayoutSlotProvider() = 0;
    };

    void componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized) override;

    /** The length of the backdrop's fades, and its opacity when shown. */
    static constexpr int fadeMilliseconds = 10;
    static constexpr float shownAlpha = 0.8f;

private:
    friend class ModalBackdrop;
    void layoutPanel();
    void panelGone();

    juce::Component& served;
    juce::WeakReference<LayoutStore> store;
    LayoutStore ownStore;
    juce::HashMap<juce::String, juce::Component::SafePointer<juce::Component>> slots { 101 };
    ModalBackdrop backdrop;

    JUCE_DECLARE_NON_COPYABLE (LayoutSlotProvider)
};
