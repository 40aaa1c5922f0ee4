#pragma once

#include "editor/DragAndDrop.h"
#include "look/IconButton.h"
#include "model/NamableObjectLabel.h"

class AudioItem;
class List;
class MultiFXChainElement;
class MuteSoloItem;

/** The row of one list item: the base row painting and a "delete" button
    that removes the item through the history, as one undo step named
    "remove <row name>". The item and its list are held weakly. A popup
    click shows the item's menu while the item may be removed. Message
    thread. */
class AudioItemCompLight : public juce::Component,
                           public juce::ChangeListener,
                           public juce::Button::Listener
{
public:
    AudioItemCompLight (AudioItem* item, List* list);
    ~AudioItemCompLight() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }
    void buttonClicked (juce::Button* b) override;

    /** Removes the item (what "delete" does); answers whether it did. */
    bool removeItem();

    AudioItem* getItem() const;
    IconButton& getDeleteButton() noexcept { return deleteButton; }

protected:
    juce::WeakReference<AudioItem> item;
    juce::WeakReference<List> list;
    IconButton deleteButton { "delete", "delete" };
};

/** An item row that takes drops: it wants a program drag when its item
    can take one of the dragged objects (examined last first), and a drop
    lets the item replace itself by that object. */
class AudioItemComp : public AudioItemCompLight,
                      public KestleDragAndDropTarget
{
public:
    AudioItemComp (AudioItem* item, List* list);

    bool isInterestedInObjects (const juce::Array<DraggableObject*>& objects) override;
    void droppedAt (int x, int y, KestleTreeItemDragAndDropComponent& source) override;
    void paintOverChildren (juce::Graphics& g) override { paintHighlight (g); }

private:
    DraggableObject* findAccepted (const juce::Array<DraggableObject*>& objects) const;
};

/** The row of one chain element: its type button (opening the element's
    full editor in its layout slot), its name, an optional component of the
    element, "top"/"bottom" moves as "move fx" transactions, "P" and
    "delete"; painted over with the accent colour. */
class MultiFXChainElemtGUI : public AudioItemComp
{
public:
    MultiFXChainElemtGUI (MultiFXChainElement* element, List* list,
                          std::unique_ptr<juce::Component> elementComponent = {});
    ~MultiFXChainElemtGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* b) override;

    /** Moves the element one place towards the start (-1) or the end (+1)
        of its list, as one undo step "move fx". */
    void moveElement (int direction);

    /** What "P" does: hands the element and this row to the handler. */
    std::function<void (MultiFXChainElement&, MultiFXChainElemtGUI&)> onPButton;

    IconButton& getTypeButton() noexcept { return typeButton; }
    IconButton& getTopButton() noexcept { return topButton; }
    IconButton& getBottomButton() noexcept { return bottomButton; }
    juce::TextButton& getPButton() noexcept { return pButton; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Component* getElementComponent() const noexcept { return elementComponent.get(); }

private:
    MultiFXChainElement* getElement() const;

    juce::WeakReference<MultiFXChainElement> element;
    IconButton typeButton;
    NamableObjectLabel nameLabel;
    IconButton topButton { "top", "top" }, bottomButton { "bottom", "bottom" };
    juce::TextButton pButton { "P" };
    std::unique_ptr<juce::Component> elementComponent;
};

/** A button that shows and flips one of an item's mute/solo flags: lit as
    the flag says, a click flips it under the process lock. */
class MuteSoloFlagButton : public IconButton,
                           public juce::ChangeListener
{
public:
    MuteSoloFlagButton (const juce::String& icon, const juce::String& buttonName, MuteSoloItem* item);
    ~MuteSoloFlagButton() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

protected:
    virtual bool isLit (const MuteSoloItem& item) const = 0;
    virtual void flip (MuteSoloItem& item) = 0;

    juce::WeakReference<MuteSoloItem> item;
};

/** Solo: lit while the item is soloed. */
class SoloButton : public MuteSoloFlagButton
{
public:
    explicit SoloButton (MuteSoloItem* item);

private:
    bool isLit (const MuteSoloItem& i) const override;
    void flip (MuteSoloItem& i) override;
};

/** Mute, shown as power: lit while the item plays (is not muted). Muted
    and soloed at once, it is veiled in the accent colour. */
class MuteButton : public MuteSoloFlagButton
{
public:
    explicit MuteButton (MuteSoloItem* item);

    void paintOverChildren (juce::Graphics& g) override;

private:
    bool isLit (const MuteSoloItem& i) const override;
    void flip (MuteSoloItem& i) override;
};
