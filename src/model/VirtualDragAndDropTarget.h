#pragma once

#include "model/DraggableObject.h"

#include <juce_core/juce_core.h>

class ZELKHistory;

/** The drop side of the program's own drags, offered by lists and items so
    that the views showing them can ask the model. The defaults decline. */
class VirtualDragAndDropTarget
{
public:
    virtual ~VirtualDragAndDropTarget() = default;

    /** Whether this object wants the dragged objects (default: not interested). */
    virtual bool isInterestedInDraggedObjects (const juce::Array<DraggableObject*>&) { return false; }

    /** The dragged objects moved over the position `index` of this object. */
    virtual void draggedObjectsMoved (const juce::Array<DraggableObject*>&, int /*index*/) {}

    /** The dragged objects were dropped at `index`; edits go to `history`. */
    virtual void draggedObjectsDropped (const juce::Array<DraggableObject*>&, int /*index*/, ZELKHistory*) {}
};
