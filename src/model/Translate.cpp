/*
 * Implements the process-wide text table: loading replaces the whole parsed JSON, and translate()
 * walks section then key, answering a visible marker instead of failing. Numeric keys become their
 * decimal text and take the same path.
 */
#include "model/Translate.h"

#include "model/OutsideText.h"

namespace
{
// juce::Identifier may not be empty, so look names up through it only when
// there is one.
juce::var propertyOf (const juce::var& object, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    // A table or section that is not an object has no properties, so the lookup gives void and the
    // outer lookup falls through as well.
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperty (juce::Identifier (name));

    return {};
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (Translate)

Translate::~Translate() { clearSingletonInstance(); }

void Translate::setTable (const juce::var& newTable) { table = newTable; }

void Translate::setTable (const juce::File& file)
{
    // Void for a missing, empty, malformed or badly encoded file.
    table = OutsideText::parseJsonFile (file);
}

void Translate::loadFromFolder (const juce::File& dataFolder) { setTable (dataFolder.getChildFile (tableFileName)); }

juce::String Translate::translate (const juce::String& section, const juce::String& key,
                                   const juce::StringPairArray& replacements) const
{
    if (table.isVoid())
        return "$" + key + "$";

    const auto sectionName = section.isEmpty() ? juce::String (defaultSection) : section;
    auto text = propertyOf (propertyOf (table, sectionName), key).toString();

    // The marker shows the section as passed: translate("", "ok") with no entry gives "!! .ok !!",
    // not the defaultSection name.
    if (text.isEmpty())
        return "!! " + section + "." + key + " !!";

    // Pairs apply in array order to the already replaced text, so a value containing another
    // pair's $name$ can still be replaced by a later pair.
    for (int i = 0; i < replacements.size(); ++i)
        text = text.replace ("$" + replacements.getAllKeys()[i] + "$", replacements.getAllValues()[i]);

    return text;
}

juce::String Translate::translate (const juce::String& section, int key,
                                   const juce::StringPairArray& replacements) const
{
    return translate (section, juce::String (key), replacements);
}
