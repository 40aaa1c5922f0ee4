/*
 * Implements the list-item rows and the mute/solo buttons. A light row holds its item and list
 * weakly and trashes the item through an undo history when "delete" is pressed. The drop-taking
 * row asks its item whether it accepts one of the dragged objects. The chain-element row lays out
 * its buttons around an optional element component. The flag buttons mirror and flip one of an
 * item's flags. Each row or button registers as a change listener on a non-null item when built
 * and unregisters only if the item still exists. Moves and flag flips run under the process lock
 * found from the component.
 */
#include "editor/AudioItemComp.h"

#include "chain/AudioItem.h"
#include "chain/MultiFXChainElement.h"
#include "editor/MultiFXGUI.h"
#include "look/EditorLayout.h"
#include "look/Palette.h"
#include "model/Finders.h"
#include "model/List.h"
#include "model/ZELKHistory.h"

//==============================================================================
AudioItemCompLight::AudioItemCompLight (AudioItem* i, List* l) : item (i), list (l)
{
    // The base row listens to its own delete button, so buttonClicked here (or a subclass
    // override) receives every delete press.
    addAndMakeVisible (deleteButton);
    deleteButton.addListener (this);

    // With a null item the row gets no name and no listener, and every later use re-checks
    // item.get().
    if (i != nullptr)
    {
        setName (i->getName());
        i->addChangeListener (this);
    }
}

AudioItemCompLight::~AudioItemCompLight()
{
    // The reference is weak: if the item is already gone, there is nothing left to unregister
    // from.
    if (auto* i = item.get())
        i->removeChangeListener (this);
}

AudioItem* AudioItemCompLight::getItem() const { return item.get(); }

void AudioItemCompLight::paint (juce::Graphics& g)
{
    g.fillAll (Palette::baseColour);
    g.setColour (Palette::baseDark);
    // A one-pixel dark line along the bottom edge separates stacked rows.
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void AudioItemCompLight::resized()
{
    const int h = getHeight();
    // The delete button is a square of the row's height at the right edge: a 300x24 row puts it at
    // (276, 0, 24, 24).
    deleteButton.setBounds (getWidth() - h, 0, h, h);
}

void AudioItemCompLight::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click shows the menu only for an existing, removable item; any other click does
    // nothing.
    if (auto* i = item.get(); i != nullptr && e.mods.isPopupMenu() && i->canBeRemoved())
        i->showItemMenu (e);
}

void AudioItemCompLight::buttonClicked (juce::Button* b)
{
    if (b == &deleteButton)
        removeItem();
}

bool AudioItemCompLight::removeItem()
{
    auto* i = item.get();

    // Answers false with nothing changed when the item is gone, refuses removal, or is in no list.
    if (i == nullptr || ! i->canBeRemoved() || i->getList() == nullptr)
        return false;

    // The row goes with its item: nothing of it is used after the trash.
    auto* history = beginTransaction ("remove " + getName(), this);

    // When no history is found from this component, the item's own history is used; with neither,
    // nothing is removed.
    if (history == nullptr)
        history = i->getHistory();

    if (history == nullptr)
        return false;

    i->trash (true, history);
    return true;
}

//==============================================================================
AudioItemComp::AudioItemComp (AudioItem* i, List* l) :
    AudioItemCompLight (i, l), KestleDragAndDropTarget (static_cast<juce::Component&> (*this))
{
}

DraggableObject* AudioItemComp::findAccepted (const juce::Array<DraggableObject*>& objects) const
{
    // The scan runs from last to first, so the last acceptable dragged object wins. It skips nulls
    // and the item itself.
    if (auto* i = item.get())
        for (int n = objects.size(); --n >= 0;)
            if (objects[n] != nullptr && objects[n] != i && i->canAccept (objects[n]))
                return objects[n];

    return nullptr;
}

bool AudioItemComp::isInterestedInObjects (const juce::Array<DraggableObject*>& objects)
{
    // Interest and the drop use the same search, so they pick the same object while the dragged
    // list is unchanged.
    return findAccepted (objects) != nullptr;
}

void AudioItemComp::droppedAt (int, int, KestleTreeItemDragAndDropComponent& source)
{
    // The drop position is ignored; only the accepted object matters.
    if (auto* i = item.get())
        if (auto* object = findAccepted (source.getObjects()))
            i->itemDropped (object);
}

//==============================================================================
MultiFXChainElemtGUI::MultiFXChainElemtGUI (MultiFXChainElement* e, List* l, std::unique_ptr<juce::Component> c) :
    AudioItemComp (e, l),
    element (e),
    typeButton (e != nullptr ? e->getIconName() : juce::String ("star"), "show editor"),
    nameLabel (e),
    elementComponent (std::move (c))
{
    // All four buttons report to this row's buttonClicked; delete is already wired by the base.
    for (auto* b : std::initializer_list<juce::Button*> { &typeButton, &topButton, &bottomButton, &pButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    nameLabel.setColour (juce::Label::textColourId, Palette::white);
    addAndMakeVisible (nameLabel);

    // The element component is optional and owned by the row, so it is destroyed with the row.
    if (elementComponent != nullptr)
        addAndMakeVisible (*elementComponent);
}

MultiFXChainElemtGUI::~MultiFXChainElemtGUI() = default;

MultiFXChainElement* MultiFXChainElemtGUI::getElement() const { return element.get(); }

void MultiFXChainElemtGUI::paint (juce::Graphics& g)
{
    // The base fill and bottom line are drawn first, then covered with the accent colour at half
    // alpha.
    AudioItemCompLight::paint (g);
    g.fillAll (Palette::accentColour.withAlpha (0.5f));
}

void MultiFXChainElemtGUI::resized()
{
    const int w = getWidth();
    // Rows take the element component's own height when it has one; otherwise they take the row
    // height. Example: w=400, h=24, nameWidth=100 puts type at 0, name at 24..124, top/bottom at
    // 352 and delete at 376.
    const int h =
        elementComponent != nullptr && elementComponent->getHeight() > 0 ? elementComponent->getHeight() : getHeight();
    const int nameWidth = 2 * EditorLayout::columnWidth;

    typeButton.setBounds (0, 0, h, h);
    nameLabel.setBounds (h, 0, nameWidth, h);
    topButton.setBounds (w - 2 * h, 0, h, h / 2);
    // h - h/2 lets the two halves fill h exactly when h is odd: with h=25, top gets 12 and bottom
    // gets 13 from y=12.
    bottomButton.setBounds (w - 2 * h, h / 2, h, h - h / 2);
    deleteButton.setBounds (w - h, 0, h, h);

    // "P" shares the element component's place: it takes a square at its
    // left when there is room.
    const int left = h + nameWidth;
    const int right = w - 2 * h;
    // In the example, left=124 and right=352, so P takes 124..148 and the element gets 148..352.
    // If the gap is narrower than h, P shrinks, and a negative gap clamps to 0.
    pButton.setBounds (left, 0, juce::jmin (h, juce::jmax (0, right - left)), h);

    if (elementComponent != nullptr)
        elementComponent->setBounds (pButton.getRight(), 0, juce::jmax (0, right - pButton.getRight()), h);
}

void MultiFXChainElemtGUI::buttonClicked (juce::Button* b)
{
    auto* e = getElement();

    if (b == &topButton)
        moveElement (-1);
    else if (b == &bottomButton)
        moveElement (1);
    else if (b == &pButton)
    {
        // Without an element or a handler, "P" does nothing.
        if (e != nullptr && onPButton)
            onPButton (*e, *this);
    }
    else if (b == &typeButton)
        MultiFXGUI::toggleFullEditor (e, *this);
    else
        AudioItemComp::buttonClicked (b);
}

void MultiFXChainElemtGUI::moveElement (int direction)
{
    auto* e = getElement();

    if (e == nullptr)
        return;

    auto* l = e->getList();

    if (l == nullptr)
        return;

    const int index = l->indexOf (e);
    const int target = index + direction;

    // A negative index (element not in its list) or a target past either end cancels the move;
    // index 0 with direction -1 gives target -1.
    if (index < 0 || target < 0 || target >= l->getNumItems())
        return;

    // The lock is held across both the transaction start and the move, and released when the scope
    // ends.
    const ScopedProcessLock sl (findLockSource (this));
    auto* history = beginTransaction ("move fx", this);
    // The move is recorded for undo only when a transaction could be begun.
    e->moveTo (l, target, history != nullptr, history);
}

//==============================================================================
MuteSoloFlagButton::MuteSoloFlagButton (const juce::String& icon, const juce::String& buttonName, MuteSoloItem* i) :
    IconButton (icon, buttonName), item (i)
{
    // Only a non-null item is listened to.
    if (i != nullptr)
        i->addChangeListener (this);
}

MuteSoloFlagButton::~MuteSoloFlagButton()
{
    if (auto* i = item.get())
        i->removeChangeListener (this);
}

void MuteSoloFlagButton::mouseUp (const juce::MouseEvent& e)
{
    IconButton::mouseUp (e);

    // The flag flips only when the button is released inside its bounds, so a press dragged off
    // and released outside leaves it unchanged.
    if (auto* i = item.get(); i != nullptr && getLocalBounds().contains (e.getPosition()))
    {
        const ScopedProcessLock sl (findLockSource (this));
        flip (*i);
    }

    // The toggle is refreshed even without a flip, so the look always matches the flag.
    changeListenerCallback (nullptr);
}

void MuteSoloFlagButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A vanished item leaves the toggle as it was but still repaints.
    if (auto* i = item.get())
        setToggle (isLit (*i));

    repaint();
}

//==============================================================================
// The base cannot ask these while it is being built: each shows its flag
// once constructed.
SoloButton::SoloButton (MuteSoloItem* i) : MuteSoloFlagButton ("solo", "solo", i) { changeListenerCallback (nullptr); }

bool SoloButton::isLit (const MuteSoloItem& i) const { return i.isSoloed(); }

void SoloButton::flip (MuteSoloItem& i) { i.setSoloed (! i.isSoloed(), true); }

MuteButton::MuteButton (MuteSoloItem* i) : MuteSoloFlagButton ("power", "mute", i) { changeListenerCallback (nullptr); }

// The light is inverted: lit means playing, dark means muted.
bool MuteButton::isLit (const MuteSoloItem& i) const { return ! i.isMuted(); }

void MuteButton::flip (MuteSoloItem& i) { i.setMuted (! i.isMuted(), true); }

void MuteButton::paintOverChildren (juce::Graphics& g)
{
    IconButton::paintOverChildren (g);

    // The veil is drawn only while the item is both muted and soloed.
    if (auto* i = item.get(); i != nullptr && i->isMuted() && i->isSoloed())
        g.fillAll (Palette::accentColour.withAlpha (0.5f));
}
