/*
 * Compares payloads through the virtual getters, so subclass overrides decide what is compared.
 */
#include "model/TaggedItemBase.h"

bool TaggedItemBase::sameAs (const TaggedItemBase& other) const
{
    return getTag() == other.getTag() && getLocation().equalsIgnoreCase (other.getLocation());
}
