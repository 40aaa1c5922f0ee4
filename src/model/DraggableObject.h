#pragma once

#include "model/IconSource.h"

/** Marks objects that can be dragged; dragging one produces a tagged item. */
class DraggableObject : public virtual IconSource
{
public:
    ~DraggableObject() override = default;
};
