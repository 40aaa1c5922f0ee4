/*
 * Serves icon paths from the sheet compiled into the plug-in. One instance is created lazily and
 * parses the embedded SVG text once, in its constructor. While that instance is alive it is also
 * the menu-icon shape lookup, and its destructor removes it again. getPath answers from the cache,
 * or else finds the element with that id under the document's first "g" child, parses its "d" data
 * and caches the result.
 */
#include "look/SVGIcon.h"

#include "model/MenuIcon.h"

#include <TorvikIcons.h>

namespace
{
SVGIcon*& iconSheet()
{
    // The destructor resets this to null, so a later getInstance() builds a new sheet instead of
    // returning a deleted one.
    static SVGIcon* icon = nullptr;
    return icon;
}

const juce::XmlElement* iconGroup (const juce::XmlElement* document)
{
    return document != nullptr ? document->getChildByName ("g") : nullptr;
}
} // namespace

SVGIcon::SVGIcon() :
    document (juce::parseXML (juce::String::fromUTF8 (TorvikIcons::icons_svg, TorvikIcons::icons_svgSize)))
{
    MenuIcon::setShapeLookup ([] (const juce::String& name) { return SVGIcon::getIconPath (name); });
}

SVGIcon::~SVGIcon()
{
    MenuIcon::setShapeLookup ({});

    if (iconSheet() == this)
        iconSheet() = nullptr;
}

SVGIcon& SVGIcon::getInstance()
{
    auto*& icon = iconSheet();

    if (icon == nullptr)
        icon = new SVGIcon();

    return *icon;
}

const juce::Path& SVGIcon::getPath (const juce::String& name)
{
    // HashMap's operator[] answers null for a name not yet cached. Unknown names are never cached,
    // so they are searched again on every call.
    if (auto* cached = cache[name])
        return *cached;

    auto* group = iconGroup (document.get());

    if (group == nullptr)
        return empty;

    auto* element = group->getChildByAttribute ("id", name);

    if (element == nullptr)
        return empty;

    // The paths array owns each parsed path, so the returned reference stays valid as long as the
    // sheet; the cache only points into that array.
    auto* path = paths.add (new juce::Path (juce::Drawable::parseSVGPath (element->getStringAttribute ("d"))));
    cache.set (name, path);
    return *path;
}

juce::StringArray SVGIcon::getIconNames() const
{
    juce::StringArray names;

    if (auto* group = iconGroup (document.get()))
        for (auto* child : group->getChildIterator())
            names.add (child->getStringAttribute ("id"));

    return names;
}
