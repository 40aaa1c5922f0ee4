/*
 * The shared default group is a function-local static built on first use.
 */
#include "model/ParameterGroup.h"

ParameterGroup& ParameterGroup::getDefault()
{
    static ParameterGroup defaultGroup;
    return defaultGroup;
}
