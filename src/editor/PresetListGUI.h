#pragma once

#include "editor/DragAndDrop.h"
#include "look/IconButton.h"

class PresetListBase;

/** The toolbar's preset bar: "left", "load", the chooser (the current
    preset's name, dimmed while the live state differs from it), "snapshot",
    "save" and "right". Every load from the bar is one named step of the
    history found above it ("change preset", "load preset", "load
    snapshot"); loads hold the state lock, then the lock found above the bar,
    the order every other path takes. Menus and dialogs never block: they
    answer later. Dropped preset files load as one step; dragging the
    chooser or "snapshot" drags the list. */
class PresetListGUI : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeListener,
                      public KestleDragAndDropTarget
{
public:
    /** The chooser's opacity while the loaded preset is modified. */
    static constexpr float modifiedAlpha = 0.75f;

    /** stateLock: the processor's state lock, or null. */
    PresetListGUI (PresetListBase& list, juce::CriticalSection* stateLock);
    ~PresetListGUI() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    bool isInterestedInObjects (const juce::Array<DraggableObject*>& objects) override;
    void droppedAt (int, int, KestleTreeItemDragAndDropComponent& drag) override;

    /** Reads the list into the controls (enabled states, name, dimming). */
    void refresh();

    /** The snapshot menu: newest first, ids index + 1, ticks on snapshots
        equal to the current preset, the "delete" icon when deleting. */
    juce::PopupMenu buildSnapshotMenu (bool deleting) const;
    /** What a choice in the snapshot menu does (0: nothing). */
    void snapshotChosen (int id, bool deleting);
    /** Loads the file as one "change preset" step (the "load" button's work). */
    void loadFile (const juce::File& file);

    /** Preset files dragged from the desktop: the bar takes them as it
        takes a dragged preset, as one "load preset" step. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** How files are asked for; tests answer at once. (Menus go through
        MenuShower.) */
    using OpenChooser = std::function<void (const juce::File& start, std::function<void (const juce::File&)>)>;
    static void setOpenChooser (OpenChooser chooser);

    IconButton& getLeftButton() noexcept { return left; }
    IconButton& getRightButton() noexcept { return right; }
    IconButton& getLoad() noexcept { return load; }
    IconButton& getSave() noexcept { return save; }
    IconButton& getSnapshot() noexcept { return snapshot; }
    juce::TextButton& getChooser() noexcept { return chooser; }

private:
    /** A dropped preset file as one "load preset" step. */
    void loadDropped (const juce::File& file);
    /** Runs the load with the locks taken in their order. */
    void locked (const std::function<void()>& work);

    juce::WeakReference<PresetListBase> list;
    juce::CriticalSection* stateLock;
    IconButton left { "left" }, load { "load" }, snapshot { "snapshot" }, save { "save" }, right { "right" };
    juce::TextButton chooser;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE (PresetListGUI)
};
