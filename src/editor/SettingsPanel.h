#pragma once

#include "model/PropertySource.h"

/** The settings panel the editor's gear button opens: a property panel that
    the product fills (its "global settings", the skin, the effect and both
    oversamplers), drawn transparent over the editor with white row titles. */
class SettingsPanel : public juce::PropertyPanel
{
public:
    explicit SettingsPanel (PropertySource& source);
};
