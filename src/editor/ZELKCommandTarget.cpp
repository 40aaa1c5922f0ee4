/*
 * Supplies command information from one static table of ids, names, descriptions, categories and
 * default keys, while each target lists only the ids it was built with. describe searches the
 * table in order for a matching id, and the chain to the next target climbs the component tree
 * when the object is also a Component.
 */
#include "editor/ZELKCommandTarget.h"

namespace
{
// One row of the table; key and modifiers together form the default keypress.
struct Entry
{
    juce::CommandID id;
    const char* name;
    const char* description;
    const char* category;
    int key;
    int modifiers;
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Undo and redo (9 and 10) are named after the history's next step: the
// editor that answers them builds their information itself.
const Entry table[] = {
    { 3, "remove", "removes the currently selected items", "edit", juce::KeyPress::deleteKey, 0 },
    { 4, "select all", "selects all items in current editor", "edit", 'a', ctrl },
    { 5, "save", "saves content of selected editor", "file", 's', ctrl },
    { 6, "save as", "saves content of selected editor, always prompting for file", "file", 's', ctrl | shift },
    { 7, "new", "blanks the currently selected editor", "file", 'n', ctrl },
    { 8, "open", "loads content for selected editor from file", "file", 'o', ctrl },
    { 11, "group", "group selected items", "edit", 'y', ctrl },
    { 12, "quit", "quit", "file", 'q', ctrl },
    { 13, "preferences", "edit preferences", "file", 'p', ctrl },
    { 14, "toggle playback", "toggles play / pause", "transport", juce::KeyPress::spaceKey, 0 },
    { 15, "toggle fullscreen", "toggles fusslcreen", "view", juce::KeyPress::F1Key, 0 },
};
} // namespace

ZELKCommandTarget::ZELKCommandTarget (juce::Array<juce::CommandID> answeredIds) : ids (std::move (answeredIds)) {}

juce::ApplicationCommandTarget* ZELKCommandTarget::getNextCommandTarget()
{
    // The cross-cast succeeds only when the concrete object also derives from juce::Component;
    // otherwise there is no next target.
    if (auto* self = dynamic_cast<juce::Component*> (this))
        for (auto* p = self->getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (auto* target = dynamic_cast<juce::ApplicationCommandTarget*> (p))
                return target;

    return nullptr;
}

// The ids are appended, so ids already in commands stay.
void ZELKCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands) { commands.addArray (ids); }

void ZELKCommandTarget::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    describe (id, result);
}

bool ZELKCommandTarget::describe (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    for (const auto& e : table)
    {
        if (e.id == id)
        {
            // The flags are 0 for every entry.
            result.setInfo (e.name, e.description, e.category, 0);
            // Entries with modifiers of 0, such as delete and space, bind the bare key.
            result.addDefaultKeypress (e.key, juce::ModifierKeys (e.modifiers));
            return true;
        }
    }

    return false;
}
