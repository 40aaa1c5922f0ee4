#include "params/ModulationConnectionSource.h"

ModulationConnectionSource::~ModulationConnectionSource()
{
    // Targets listening to this context see null from here on, before the
    // connections are deleted with the list.
    masterReference.clear();
}
