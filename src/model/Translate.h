#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The process-wide table of help texts and labels, looked up by section and
    key. A lookup never fails; what is missing shows itself instead:
    "$key$" while no table is loaded, "!! section.key !!" for a missing or
    empty entry, so an incomplete table is obvious in the editor.

    The table is a JSON object of sections, each an object of keys whose
    values are used through their text form. Lookups with an empty section go
    to defaultSection. Created on first use (under the singleton's lock) and
    deleted at shutdown; loading and lookups are message-thread work and take
    no lock. */
class Translate : public juce::DeletedAtShutdown
{
public:
    /** The table's file name inside the product's data folder. */
    static constexpr const char* tableFileName = "translations.json";
    /** The section that lookups without a section read. */
    static constexpr const char* defaultSection = "default";

    Translate() = default;
    ~Translate() override;

    /** Replaces the table with an already parsed one (void: no table). */
    void setTable (const juce::var& table);
    /** Replaces the table with the file's content; a missing file or one
        that is not valid JSON leaves no table. */
    void setTable (const juce::File& file);
    /** Loads tableFileName from the given data folder. */
    void loadFromFolder (const juce::File& dataFolder);

    const juce::var& getTable() const noexcept { return table; }

    /** The text of section.key with every "$name$" of replacements substituted. */
    juce::String translate (const juce::String& section, const juce::String& key,
                            const juce::StringPairArray& replacements = {}) const;
    /** A number as key stands for its decimal text. */
    juce::String translate (const juce::String& section, int key, const juce::StringPairArray& replacements = {}) const;

    JUCE_DECLARE_SINGLETON (Translate, false)

private:
    juce::var table;

    JUCE_DECLARE_NON_COPYABLE (Translate)
};
