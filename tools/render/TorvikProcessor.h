#pragma once

#include "RenderHooks.h"

/** The product's side of the renderer, defined where the plug-in's entry
    point is compiled (the renderer itself knows only RenderHooks). */

/** A new TORVIK processor, exactly as a host gets it from the plug-in's
    entry point. */
std::unique_ptr<juce::AudioProcessor> makeTorvikProcessor();

/** Fills in the product's preset, offline-oversampling and gain-reduction
    hooks; createProcessor is left as the caller set it. */
void addTorvikProductHooks (RenderHooks& hooks);
