/*
 * Builds presets from a file, an element or a type and version, keeps the name in the "name"
 * attribute, and decides whether two preset elements hold the same settings. The equivalence test
 * walks attributes and then child elements recursively. Texts that look numeric are compared after
 * rounding to nine decimals; all other texts must be equal exactly.
 */
#include "product/Preset.h"
#include "model/OutsideText.h"

#include "model/XmlText.h"

#include <cmath>

namespace
{
/** Texts made only of digits, signs and points are compared as numbers.
    An empty text is compared as text: it holds no number. */
bool isNumberText (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789+-."); }

// Scaled to whole billionths and rounded, so 0.1234567891 and 0.1234567894 both become 123456789
// and match.
double roundedToNineDecimals (const juce::String& text) { return std::round (text.getDoubleValue() * 1.0e9); }

bool valuesMatch (const juce::String& first, const juce::String& second)
{
    // Only the first text decides whether the pair is compared as numbers or as text.
    if (isNumberText (first))
        return roundedToNineDecimals (first) == roundedToNineDecimals (second);

    return first == second;
}

int countAttributes (const juce::XmlElement& e, bool ignoreName)
{
    // With ignoreName, a "name" attribute is left out of the count, so two presets differing only
    // by name still pass the count check.
    return e.getNumAttributes() - (ignoreName && e.hasAttribute ("name") ? 1 : 0);
}
} // namespace

Preset::Preset (const juce::File& f) : juce::XmlElement ("tmp"), file (f.getFullPathName())
{
    if (f.existsAsFile())
    {
        if (auto root = OutsideText::parseXmlFile (f))
        {
            // The parsed root replaces the "tmp" element whole: its tag, attributes and children.
            juce::XmlElement::operator= (*root);
            type = getStringAttribute ("type");
        }
    }
}

Preset::Preset (const juce::XmlElement& element) :
    juce::XmlElement (element), type (element.getStringAttribute ("type"))
{
}

Preset::Preset (const juce::String& t, float version) : juce::XmlElement ("preset"), type (t)
{
    setAttribute ("type", t);
    XmlText::setDouble (*this, "version", (double) version);
}

Preset::Preset (const Preset& other) : juce::XmlElement (other), NamableObject(), file (other.file), type (other.type)
{
}

// Weak references are cleared first, so holders see null rather than a half-destroyed preset.
Preset::~Preset() { masterReference.clear(); }

juce::String Preset::getName() const { return getStringAttribute ("name"); }

void Preset::setName (const juce::String& name) { setAttribute ("name", name); }

// A relative path gives an empty file rather than one resolved against a working folder.
juce::File Preset::getFile() const { return juce::File::isAbsolutePath (file) ? juce::File (file) : juce::File(); }

bool Preset::isEquivalentTo (const juce::XmlElement& other) const { return elementsEquivalent (*this, other, true); }

bool Preset::elementsEquivalent (const juce::XmlElement& a, const juce::XmlElement& b, bool ignoreName)
{
    // Counts are compared first. The loop below only checks that each of a's attributes is present
    // in b, so an extra attribute in b is caught only here.
    if (countAttributes (a, ignoreName) != countAttributes (b, ignoreName))
        return false;

    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);

        if (name.equalsIgnoreCase ("id") || name.equalsIgnoreCase ("refid") || (ignoreName && name == "name"))
            continue;

        if (! b.hasAttribute (name) || ! valuesMatch (a.getAttributeValue (i), b.getStringAttribute (name)))
            return false;
    }

    if (a.getNumChildElements() != b.getNumChildElements())
        return false;

    // Children are paired by position, and "name" is compared below the roots.
    for (int i = 0; i < a.getNumChildElements(); ++i)
        if (! elementsEquivalent (*a.getChildElement (i), *b.getChildElement (i), false))
            return false;

    return true;
}
