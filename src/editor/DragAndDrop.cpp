/*
 * Implements the program's drag and drop around one shared drag-source singleton. startDrag fills
 * that singleton with the dragged objects and a history, then asks the outermost container to
 * start a "source"-tagged drag. The container marks interested targets, then unmarks them once
 * neither its 30 ms timer nor dragOperationEnded finds a drag running. Targets join the outermost
 * container above them and rejoin when their parents change. A drop either hands the shared source
 * to droppedAt or turns it into files, and a drag leaving the window becomes files for the system.
 */
#include "editor/DragAndDrop.h"

#include "chain/AudioItem.h"
#include "look/Palette.h"
#include "look/SVGIcon.h"
#include "model/Finders.h"
#include "model/TaggedItemBase.h"
#include "model/TaggedItemHandler.h"
#include "model/ZELKHistory.h"
#include "params/ModulationNode.h"

// This is a substring test on the description's text, so one description can carry several tags.
bool DragTags::has (const juce::var& description, const char* tag) { return description.toString().contains (tag); }

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (KestleTreeItemDragAndDropComponent)

KestleTreeItemDragAndDropComponent::~KestleTreeItemDragAndDropComponent() { clearSingletonInstance(); }

void KestleTreeItemDragAndDropComponent::reset()
{
    const juce::ScopedLock sl (lock);
    objects.clear();
    files.clear();
    providers.clear();
}

void KestleTreeItemDragAndDropComponent::setHistory (ZELKHistory* h) { history = h; }

ZELKHistory* KestleTreeItemDragAndDropComponent::getHistory() const { return history.get(); }

juce::StringArray KestleTreeItemDragAndDropComponent::collectExternalFiles() const
{
    // The stored files are copied, and each provider is asked for its path now; empty paths are
    // dropped.
    auto all = files;

    for (int i = providers.size(); --i >= 0;)
        if (auto path = providers[i]->getFilePath(); path.isNotEmpty())
            all.add (path);

    return all;
}

namespace
{
// Dragged objects answer their icon through the interface that gives them
// one: tagged items (presets, elements) and modulation nodes.
juce::String iconNameOf (DraggableObject* object)
{
    // The first matching interface gives the icon, and objects with none get "star".
    if (auto* tagged = dynamic_cast<TaggedItemBase*> (object))
        return tagged->getIconName();

    if (auto* node = dynamic_cast<ModulationNode*> (object))
        return node->getIconName();

    if (auto* item = dynamic_cast<AudioItem*> (object))
        return item->getIconName();

    return "star";
}
} // namespace

void KestleTreeItemDragAndDropComponent::paint (juce::Graphics& g)
{
    g.setColour (Palette::white);

    // Object i is drawn into the 64-pixel cell at x = i*64, inset by 4: the third object fills
    // (132, 4, 56, 56). Files widen the image but get no icon.
    for (int i = 0; i < objects.size(); ++i)
    {
        auto path = SVGIcon::getIconPath (iconNameOf (objects[i]));

        if (! path.isEmpty())
            g.fillPath (path, path.getTransformToScaleToFit (
                                  juce::Rectangle<float> ((float) i * 64.0f, 0.0f, 64.0f, 64.0f).reduced (4.0f), true));
    }
}

juce::Image KestleTreeItemDragAndDropComponent::createDragImage()
{
    // The width is at least 1, so an empty drag still yields a valid image; 2 files plus 1 object
    // give 192x64.
    setSize (juce::jmax (1, 64 * (files.size() + objects.size())), 64);
    juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

bool KestleTreeItemDragAndDropComponent::startDrag (juce::Component& from, const juce::Array<DraggableObject*>& dragged)
{
    auto& source = *getInstance();
    // The previous drag's contents are cleared before the new objects and the starting component's
    // history are stored.
    source.reset();
    source.setHistory (findHistory (&from));

    for (auto* o : dragged)
        source.addObject (o);

    source.setTopLeftPosition (juce::Desktop::getMousePosition());

    auto* container = AudioDragAndDropContainer::findOutermost (&from);

    // Without a container, or while a drag runs, the answer is false, though the source stays
    // filled.
    if (container == nullptr || container->isDragAndDropActive())
        return false;

    return container->startProgramDrag (DragTags::source, &from, source.createDragImage());
}

//==============================================================================
AudioDragAndDropTarget::AudioDragAndDropTarget (juce::Component& c) : component (c)
{
    // Listening to the component lets the target follow re-parenting; it joins a container for the
    // current parents right away.
    component.addComponentListener (this);
    registerWithContainer();
}

AudioDragAndDropTarget::~AudioDragAndDropTarget()
{
    component.removeComponentListener (this);

    // The container's destructor nulls this pointer, so a destroyed container is not called.
    if (container != nullptr)
        container->removeTarget (this);
}

void AudioDragAndDropTarget::componentParentHierarchyChanged (juce::Component&) { registerWithContainer(); }

void AudioDragAndDropTarget::registerWithContainer()
{
    auto* outer = AudioDragAndDropContainer::findOutermost (&component);

    // Joining the same container again does nothing. A null outer container leaves the target
    // unregistered.
    if (outer == container)
        return;

    if (container != nullptr)
        container->removeTarget (this);

    container = outer;

    if (container != nullptr)
        container->addTarget (this);
}

bool AudioDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    // A drag interests this target only when it carries both the object and the browser-files
    // tags.
    return DragTags::has (details.description, DragTags::object) &&
           DragTags::has (details.description, DragTags::browserFiles);
}

void AudioDragAndDropTarget::itemDragEnter (const SourceDetails&)
{
    over = true;
    component.repaint();
}

void AudioDragAndDropTarget::itemDragExit (const SourceDetails&)
{
    over = false;
    component.repaint();
}

void AudioDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    dropFiles (details);
    over = false;
    component.repaint();
}

void AudioDragAndDropTarget::dropFiles (const SourceDetails& details)
{
    // The same test runs again because KestleDragAndDropTarget::itemDropped reaches this for any
    // description it does not route to droppedAt.
    if (! (DragTags::has (details.description, DragTags::object) &&
           DragTags::has (details.description, DragTags::browserFiles)))
        return;

    auto files = KestleTreeItemDragAndDropComponent::getInstance()->collectExternalFiles();

    // The default isInterestedInFileDrag answers false, so a subclass must override it to receive
    // files.
    if (! files.isEmpty() && isInterestedInFileDrag (files))
        filesDropped (files, details.localPosition.x, details.localPosition.y);
}

void AudioDragAndDropTarget::setMarked (bool shouldBeMarked)
{
    // Repainting happens only on a real change, and unmarking also clears the tree-item flag.
    if (marked == shouldBeMarked)
        return;

    marked = shouldBeMarked;

    if (! marked)
        treeItem = false;

    component.repaint();
}

void AudioDragAndDropTarget::paintHighlight (juce::Graphics& g) const
{
    if (! marked)
        return;

    const auto w = (float) component.getWidth(), h = (float) component.getHeight();
    // The inset is 2 pixels, less on tiny components: a height of 5 gives dy = 1. The hovered
    // target is drawn lighter (0.333 against 0.666).
    const auto dx = juce::jmin (2.0f, w - 4.0f), dy = juce::jmin (2.0f, h - 4.0f);
    g.setColour (Palette::accentColour.withAlpha (over ? 0.333f : 0.666f));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (dx, dy), 5.0f);
}

//==============================================================================
bool KestleDragAndDropTarget::isInterestedInObjects (const juce::Array<DraggableObject*>& objects)
{
    // The handler interface is reached by a cross-cast from this target's dynamic type.
    auto* handler = dynamic_cast<TaggedItemHandler*> (this);

    if (handler == nullptr)
        return false;

    for (int i = objects.size(); --i >= 0;)
        if (auto* tagged = dynamic_cast<TaggedItemBase*> (objects[i]))
            if (handler->acceptsTaggedItem (tagged))
                return true;

    return false;
}

bool KestleDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    // The flag is reset on every query so that no earlier drag's tree-item state remains.
    treeItem = false;

    // For a drag from its own component or a program drag, the answer depends on the objects in
    // the shared source.
    if (details.sourceComponent.get() == &getTargetComponent() || DragTags::has (details.description, DragTags::source))
        return isInterestedInObjects (KestleTreeItemDragAndDropComponent::getInstance()->getObjects());

    if (acceptsTreeItems() && DragTags::has (details.description, DragTags::treeItem))
    {
        treeItem = true;
        return true;
    }

    // Chain-element drags are wanted only by targets that accept them.
    return DragTags::has (details.description, DragTags::chainElement) && acceptsChainElements();
}

void KestleDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    // The history is re-fetched from the drop target before droppedAt receives the source.
    source.setHistory (findHistory (&getTargetComponent()));

    // Program and tree-item drags go to droppedAt; anything else takes the file-drop path.
    if (DragTags::has (details.description, DragTags::source) ||
        DragTags::has (details.description, DragTags::treeItem))
        droppedAt (details.localPosition.x, details.localPosition.y, source);
    else
        dropFiles (details);

    over = false;
    getTargetComponent().repaint();
}

//==============================================================================
AudioDragAndDropContainer::~AudioDragAndDropContainer()
{
    // Targets still pointing here are nulled so their destructors skip this container.
    stopTimer();

    for (auto* t : targets)
        if (t->container == this)
            t->container = nullptr;
}

AudioDragAndDropContainer* AudioDragAndDropContainer::findOutermost (juce::Component* component)
{
    AudioDragAndDropContainer* found = nullptr;

    // found is overwritten at each level, so the topmost container among the parents wins.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* container = dynamic_cast<AudioDragAndDropContainer*> (c))
            found = container;

    return found;
}

bool AudioDragAndDropContainer::startProgramDrag (const juce::var& newDescription, juce::Component* source,
                                                  const juce::Image& image)
{
    if (isDragAndDropActive())
        return false;

    dragSource = source;
    description = newDescription;
    // The 30 ms timer checks for the end of the drag alongside dragOperationEnded.
    startTimer (30);

    const juce::DragAndDropTarget::SourceDetails details (description, source, {});

    // Targets are marked before the framework drag starts, using details without a position.
    for (auto* t : targets)
        if (t->isInterestedInDragSource (details))
            t->setMarked (true);

    // The false argument keeps the drag from reaching other JUCE windows.
    startDragging (description, source, juce::ScaledImage (image), false);
    return true;
}

void AudioDragAndDropContainer::timerCallback() { checkDragEnded(); }

void AudioDragAndDropContainer::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) { checkDragEnded(); }

void AudioDragAndDropContainer::checkDragEnded()
{
    // While a drag still runs, the timer keeps polling.
    if (isDragAndDropActive())
        return;

    stopTimer();

    for (auto* t : targets)
        t->setMarked (false);
}

bool AudioDragAndDropContainer::shouldDropFilesWhenDraggedExternally (
    const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files, bool& canMoveFiles)
{
    // Only program drags are offered outside as files.
    if (! DragTags::has (details.description, DragTags::source))
        return false;

    auto& source = *KestleTreeItemDragAndDropComponent::getInstance();
    files = source.collectExternalFiles();
    canMoveFiles = (source.getFlags() & KestleTreeItemDragAndDropComponent::canMoveFiles) != 0;
    // The source is cleared once its files are collected, and the answer is true only when there
    // is at least one file.
    source.reset();
    return ! files.isEmpty();
}
