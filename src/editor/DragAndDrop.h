#pragma once

// The program's drag and drop. Every drag the program starts goes through
// one drag source component (its objects, files and file providers); drop
// targets register with the outermost container above them, which marks
// the interested ones while a drag runs. Descriptions are texts carrying
// tags that targets test for. Message thread.

#include "model/DraggableObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AudioDragAndDropContainer;
class ZELKHistory;

namespace DragTags
{
inline const char* const source = "zelkdndsource";
inline const char* const treeItem = "pellintreeitem";
inline const char* const chainElement = "pluginchainelement";
inline const char* const object = "zelkdndobject";
inline const char* const browserFiles = "browserfiles";

/** Whether the description carries the tag. */
bool has (const juce::var& description, const char* tag);
} // namespace DragTags

/** The single drag source of the program: what the current drag carries. */
class KestleTreeItemDragAndDropComponent : public juce::Component,
                                           public juce::DeletedAtShutdown
{
public:
    /** Answers one file path (a file made on demand, e.g. a preset written
        out when it leaves the plug-in). */
    class FileProvider
    {
    public:
        virtual ~FileProvider() = default;
        virtual juce::String getFilePath() = 0;
    };

    enum Flags
    {
        /** Files dragged out of the plug-in may be moved, not only copied. */
        canMoveFiles = 1
    };

    ~KestleTreeItemDragAndDropComponent() override;

    /** Forgets the objects, files and file providers (under the lock). */
    void reset();

    void setHistory (ZELKHistory* history);
    ZELKHistory* getHistory() const;
    void addObject (DraggableObject* object) { objects.add (object); }
    const juce::Array<DraggableObject*>& getObjects() const noexcept { return objects; }
    void addFile (const juce::String& path) { files.add (path); }
    const juce::StringArray& getFiles() const noexcept { return files; }
    void addFileProvider (std::unique_ptr<FileProvider> provider) { providers.add (provider.release()); }
    int getFlags() const noexcept { return flags; }
    void setFlags (int newFlags) noexcept { flags = newFlags; }

    /** What a drag out of the window offers: the files, then each
        provider's path, the last provider first. */
    juce::StringArray collectExternalFiles() const;

    /** 64 pixels per dragged object and file, one icon per object. */
    juce::Image createDragImage();
    void paint (juce::Graphics& g) override;

    juce::CriticalSection& getLock() noexcept { return lock; }

    /** Starts a program drag of the objects from the component; answers
        whether it started (not without a container above, nor while a drag
        runs). */
    static bool startDrag (juce::Component& from, const juce::Array<DraggableObject*>& objects);

    JUCE_DECLARE_SINGLETON (KestleTreeItemDragAndDropComponent, false)

private:
    KestleTreeItemDragAndDropComponent() = default;

    juce::WeakReference<ZELKHistory> history;
    juce::Array<DraggableObject*> objects;
    juce::StringArray files;
    juce::OwnedArray<FileProvider> providers;
    int flags = 0;
    juce::CriticalSection lock;
};

/** A drop target for dragged files, kept in the target list of the
    outermost container above its component as the hierarchy changes; it
    paints the highlight while it is marked. */
class AudioDragAndDropTarget : public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               public juce::ComponentListener
{
public:
    explicit AudioDragAndDropTarget (juce::Component& component);
    ~AudioDragAndDropTarget() override;

    juce::Component& getTargetComponent() const noexcept { return component; }

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    void componentParentHierarchyChanged (juce::Component&) override;

    /** Paints the highlight over the component's children while marked;
        call it from the component's paintOverChildren. */
    void paintHighlight (juce::Graphics& g) const;

    bool isMarked() const noexcept { return marked; }
    bool isOver() const noexcept { return over; }
    bool isTreeItemDrag() const noexcept { return treeItem; }
    void setMarked (bool shouldBeMarked);
    AudioDragAndDropContainer* getContainer() const noexcept { return container; }

protected:
    /** Turns a file drag of program objects into a file drop. */
    void dropFiles (const SourceDetails& details);

    bool marked = false, over = false, treeItem = false;

private:
    friend class AudioDragAndDropContainer;
    void registerWithContainer();

    juce::Component& component;
    AudioDragAndDropContainer* container = nullptr;
};

/** A target that understands the program's own drags. */
class KestleDragAndDropTarget : public AudioDragAndDropTarget
{
public:
    using AudioDragAndDropTarget::AudioDragAndDropTarget;

    virtual bool acceptsTreeItems() const { return false; }
    virtual bool acceptsChainElements() const { return false; }
    /** Default: a TaggedItemHandler target wants the drag when it accepts
        one of the dragged tagged items; other targets do not. */
    virtual bool isInterestedInObjects (const juce::Array<DraggableObject*>& objects);
    virtual void droppedAt (int, int, KestleTreeItemDragAndDropComponent&) {}

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
};

/** The drag container (the editor is one): starts the program's drags,
    marks the interested targets and unmarks them when the drag is over,
    and hands a program drag leaving the window to the system as files. */
class AudioDragAndDropContainer : public juce::DragAndDropContainer,
                                  public juce::Timer,
                                  public juce::FileDragAndDropTarget
{
public:
    AudioDragAndDropContainer() = default;
    ~AudioDragAndDropContainer() override;

    /** The outermost container among the component's parents (the
        component included), or null. */
    static AudioDragAndDropContainer* findOutermost (juce::Component* component);

    void addTarget (AudioDragAndDropTarget* target) { targets.addIfNotAlreadyThere (target); }
    void removeTarget (AudioDragAndDropTarget* target) { targets.removeAllInstancesOf (target); }
    const juce::Array<AudioDragAndDropTarget*>& getTargets() const noexcept { return targets; }

    /** Remembers the drag, marks the interested targets and starts the
        framework's drag; answers false while another drag runs. */
    bool startProgramDrag (const juce::var& description, juce::Component* source, const juce::Image& image);

    void timerCallback() override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    juce::Component* getDragSourceComponent() const { return dragSource.getComponent(); }
    const juce::var& getCurrentDescription() const noexcept { return description; }

private:
    /** Once no drag runs: stops the timer and unmarks every target. */
    void checkDragEnded();

    juce::Array<AudioDragAndDropTarget*> targets;
    juce::Component::SafePointer<juce::Component> dragSource;
    juce::var description;
};
