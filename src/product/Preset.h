#pragma once

#include "model/NamableObject.h"

#include <juce_core/juce_core.h>

/** One preset in memory. The object is its own XML element: the root of a
    preset file ("preset" with "type", "version", "name" and the product's
    state), or the empty element "tmp" when its file is missing or unreadable.
    The name is the element's "name" attribute.

    Deleted only as a Preset (juce::XmlElement's destructor is not virtual):
    to hang a preset into another element, add a plain copy. Message thread. */
class Preset : public juce::XmlElement,
               public NamableObject
{
public:
    /** Reads the file's root element; a missing or unparsable file leaves the
        empty "tmp" element. The path is remembered either way. */
    explicit Preset (const juce::File& file);
    /** A copy of the element, not tied to a file. */
    explicit Preset (const juce::XmlElement& element);
    /** An empty "preset" element carrying the product's type and version
        (the float version widened, so 1.7f is written 1.7000000476837158203). */
    Preset (const juce::String& type, float version);
    Preset (const Preset& other);
    ~Preset() override;

    juce::String getName() const override;
    void setName (const juce::String& name) override;

    /** Equal settings, ignoring the names: the same attributes (except "id"
        and "refid") with values that match, numbers to nine decimal places,
        and equivalent children at equal positions. Tag names are not compared. */
    virtual bool isEquivalentTo (const juce::XmlElement& other) const;
    virtual bool differsFrom (const juce::XmlElement& other) const { return ! isEquivalentTo (other); }

    /** The file this preset was read from or saved to; empty for others. */
    const juce::String& getFilePath() const noexcept { return file; }
    void setFilePath (const juce::String& path) { file = path; }
    juce::File getFile() const;

    const juce::String& getType() const noexcept { return type; }

    /** The matching rule on two elements, with "name" ignored on the two roots. */
    static bool elementsEquivalent (const juce::XmlElement& a, const juce::XmlElement& b, bool ignoreName);

private:
    juce::String file, type;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Preset)
    Preset& operator= (const Preset&) = delete;
};
