#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's icon sheet: one SVG document compiled into the plug-in whose
    root's first "g" element holds one path per icon, identified by its "id"
    and drawn by its "d" data on a 24-unit square. The document is parsed
    once, on first use; each icon's path is parsed when first asked for and
    kept. A name the sheet does not hold answers an empty path, so a control
    naming an unknown icon shows nothing but keeps working.

    While the sheet exists it is also the shape source of menu-item icons.
    Created on first use, deleted at shutdown. Message thread. */
class SVGIcon : public juce::DeletedAtShutdown
{
public:
    ~SVGIcon() override;

    static SVGIcon& getInstance();

    /** The icon's path (24-unit square), or an empty path for an unknown name. */
    const juce::Path& getPath (const juce::String& name);

    /** Shorthand for getInstance().getPath (name). */
    static juce::Path getIconPath (const juce::String& name) { return getInstance().getPath (name); }

    /** Every icon name in the sheet, in sheet order. */
    juce::StringArray getIconNames() const;

private:
    SVGIcon();

    std::unique_ptr<juce::XmlElement> document;
    juce::HashMap<juce::String, juce::Path*> cache { 101 };
    juce::OwnedArray<juce::Path> paths;
    const juce::Path empty;

    JUCE_DECLARE_NON_COPYABLE (SVGIcon)
};
