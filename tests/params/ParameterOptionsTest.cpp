/*
 * Tests how a parameter's options shape its value text, its popup menu and the handling of a
 * chosen menu id. Selector gives a 0..3 parameter three options at values 1, 2 and 3, one of which
 * has no icon. RecordingListener stands in for an option's listener and either takes the choice or
 * declines it. itemsOf reduces a built menu to its ids, text, ticks, enabled state, images and
 * headers. The cases cover matching by value and by tag, a converter being destroyed, menus with
 * and without an icon source or name header, undo recording, and ids that match no option.
 */
#include "params/OnOffParameter.h"
#include "params/ParameterOptionMenu.h"
#include "params/SimpleParameter.h"

#include <gtest/gtest.h>

namespace
{
/** A selector 0..3 with three options, as the owners build them. */
struct Selector
{
    Selector()
    {
        // The arguments are the option's text, its icon name and its value; "medium" passes an
        // empty icon name.
        p.addOption (new ParameterOption ("soft", "knee-soft", 1.0));
        p.addOption (new ParameterOption ("medium", juce::String(), 2.0));
        p.addOption (new ParameterOption ("hard", "knee-hard", 3.0));
    }

    // The default of 1.0 matches "soft", so a fresh Selector shows "soft".
    SimpleParameter p { "knee", 0.0, 3.0, 1.0 };
};

struct RecordingListener : ParameterOption::Listener
{
    bool optionChosen (Parameter* parameter, ParameterOption* option) override
    {
        chosen = option->getName();
        // The value is sampled when the listener runs; the decline case sees 0.0, which shows the
        // listener is called before the value is set.
        valueSeen = parameter->getValue();
        // Returning true takes the choice away from the normal value setting; false lets it go
        // ahead.
        return handles;
    }

    bool handles = true;
    juce::String chosen;
    double valueSeen = -1.0;
};

struct MenuItemSummary
{
    int id;
    juce::String text;
    bool ticked, enabled, hasImage, isHeader;
};

std::vector<MenuItemSummary> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemSummary> items;

    // The iterator is not asked to search recursively, so only top-level items are listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back (
            { item.itemID, item.text, item.isTicked, item.isEnabled, item.image != nullptr, item.isSectionHeader });
    }

    return items;
}
} // namespace

TEST (ParameterOptions, ValueTextPicksTheMatchingOption)
{
    Selector s;
    EXPECT_EQ (s.p.getValueText(), "soft");

    // No match: the numeric text.
    s.p.setValue (0.5);
    // With no matching option, the text is the number with two decimals.
    EXPECT_EQ (s.p.getValueText(), "0.50");
    EXPECT_EQ (s.p.findCurrentOption(), nullptr);

    // Two options with the same value: the text shows the later one, the
    // current option (and thus the icon) is the first.
    s.p.addOption (new ParameterOption ("firm", "knee-firm", 3.0));
    s.p.setValue (3.0);
    EXPECT_EQ (s.p.getValueText(), "firm");
    EXPECT_EQ (s.p.findCurrentOption()->getName(), "hard");
    EXPECT_EQ (s.p.getIconName(), "knee-hard");
}

TEST (ParameterOptions, TaggedOptionsMatchTheSelectedTag)
{
    // Options that stand for objects share a value; the tag tells them apart.
    SimpleParameter p ("master", 0.0, 1.0, 0.0);
    // This form takes the text, a listener, a tag and the value; tags 11 and 12 share the value
    // 1.0.
    p.addOption (new ParameterOption ("none", nullptr, 0, 0.0));
    p.addOption (new ParameterOption ("strip A", nullptr, 11, 1.0));
    p.addOption (new ParameterOption ("strip B", nullptr, 12, 1.0));

    p.setValue (1.0);
    EXPECT_EQ (p.getValueText(), "strip B");

    // Text searches from the last option, either criterion matching.
    p.setSelectedTag (11);
    // Searching from the last option, "strip B" matches on value 1.0 before "strip A" can match on
    // tag 11.
    EXPECT_EQ (p.getValueText(), "strip B");

    p.setValue (0.5);
    // No option holds 0.5, so only the tag picks "strip A".
    EXPECT_EQ (p.getValueText(), "strip A");
    EXPECT_EQ (p.findCurrentOption()->getName(), "strip A");

    // Two options: a tag match on the first reads the first whatever the value.
    SimpleParameter pair ("link", 0.0, 1.0, 1.0);
    pair.addOption (new ParameterOption ("linked", nullptr, 7, 0.0));
    pair.addOption (new ParameterOption ("free", nullptr, 0, 1.0));
    EXPECT_EQ (pair.getValueText(), "free");
    pair.setSelectedTag (7);
    // With three options, a tag match lost to a later value match; with this pair, tag 7 on the
    // first option wins even though the value 1.0 matches "free".
    EXPECT_EQ (pair.getValueText(), "linked");
}

TEST (ParameterOptions, ConverterThatIsGoneFallsBackToThreeDecimals)
{
    struct Hertz : ParameterTextConverter
    {
        juce::String valueToText (Parameter* p) override
        {
            // 0.25 × 1000 rounds to 250, giving "250 Hz".
            return juce::String (juce::roundToInt (p->getValue() * 1000.0)) + " Hz";
        }
    };

    SimpleParameter p ("freq", 0.0, 1.0, 0.25);
    auto converter = std::make_unique<Hertz>();
    // The parameter receives only a raw pointer; the unique_ptr remains the owner.
    p.setTextConverter (converter.get());
    EXPECT_EQ (p.getValueText(), "250 Hz");

    converter.reset();
    // Once the converter is destroyed, the text falls back to three decimals, so 0.25 reads
    // "0.250".
    EXPECT_EQ (p.getValueText(), "0.250");
}

TEST (ParameterOptions, MenuListsOptionsWithIdsTicksAndIcons)
{
    Selector s;
    s.p.setValue (2.0);

    juce::PopupMenu menu;
    // The ids are the base plus each option's 1-based index, so 10 gives 11, 12 and 13; the return
    // value 14 is the next free id.
    EXPECT_EQ (s.p.addOptionsToMenu (menu, 10), 14);

    auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 11);
    EXPECT_EQ (items[1].id, 12);
    EXPECT_EQ (items[2].id, 13);
    EXPECT_EQ (items[1].text, "medium");
    // Ticked because the value 2.0 matches "medium".
    EXPECT_TRUE (items[1].ticked);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[0].enabled && items[2].enabled);

    juce::StringArray iconsAsked;
    // The lambda logs every icon name it is asked for and returns an empty path, so the test can
    // check both the requests and the attached images.
    const auto icons = [&iconsAsked] (const juce::String& name) -> std::unique_ptr<juce::Drawable>
    {
        iconsAsked.add (name);
        return std::make_unique<juce::DrawablePath>();
    };

    // The builder numbers items from 1, the same as a base of 0.
    items = itemsOf (ParameterOptionMenu::build (s.p, false, icons));
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[2].id, 3);
    EXPECT_TRUE (items[0].hasImage);
    EXPECT_FALSE (items[1].hasImage); // "medium" names no icon
    // Only options with a non-empty icon name are requested.
    EXPECT_EQ (iconsAsked, juce::StringArray ({ "knee-soft", "knee-hard" }));

    // A control that drives several parameters heads the options with the name.
    items = itemsOf (ParameterOptionMenu::build (s.p, true));
    ASSERT_EQ (items.size(), 4u);
    EXPECT_TRUE (items[0].isHeader);
    // The header is the parameter's name followed by a colon, and it takes no id, so the options
    // still start at 1.
    EXPECT_EQ (items[0].text, "knee:");
    EXPECT_EQ (items[1].id, 1);
}

TEST (ParameterOptions, ChosenOptionIsOneUndoableEdit)
{
    juce::UndoManager history;
    juce::CriticalSection processLock;
    Selector s;

    // Id 3 is the third option, "hard", with value 3.0; the text passed in appears quoted in the
    // undo description.
    EXPECT_EQ (ParameterOptionMenu::handleChosenId (&s.p, 3, &history, "Knee", &processLock),
               ParameterOptionMenu::Outcome::valueSet);
    EXPECT_EQ (s.p.getValue(), 3.0);
    EXPECT_EQ (history.getUndoDescription(), "change \"Knee\"");
    EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 1);

    history.undo();
    EXPECT_EQ (s.p.getValue(), 1.0);

    // Choosing the current option records nothing.
    history.clearUndoHistory();
    // Id 1 is "soft", whose value 1.0 is already current, and a null lock is accepted.
    ParameterOptionMenu::handleChosenId (&s.p, 1, &history, "Knee", nullptr);
    EXPECT_FALSE (history.canUndo());
}

TEST (ParameterOptions, ListenerMayTakeTheChoice)
{
    juce::UndoManager history;
    RecordingListener listener;
    SimpleParameter p ("master", 0.0, 1.0, 0.0);
    p.addOption (new ParameterOption ("none", nullptr, 0, 0.0));
    // This option carries the listener and tag 42.
    p.addOption (new ParameterOption ("strip A", &listener, 42, 1.0));

    EXPECT_EQ (ParameterOptionMenu::handleChosenId (&p, 2, &history, "master", nullptr),
               ParameterOptionMenu::Outcome::handledByListener);
    EXPECT_EQ (listener.chosen, "strip A");
    // The tag is stored even though the listener took the choice and left the value at 0.0 with
    // nothing recorded.
    EXPECT_EQ (p.getSelectedTag(), 42);
    EXPECT_EQ (p.getValue(), 0.0);
    EXPECT_FALSE (history.canUndo());

    // A listener that declines leaves the value to be set as usual.
    listener.handles = false;
    EXPECT_EQ (ParameterOptionMenu::handleChosenId (&p, 2, &history, "master", nullptr),
               ParameterOptionMenu::Outcome::valueSet);
    // The listener saw 0.0 because it runs before the value is set.
    EXPECT_EQ (listener.valueSeen, 0.0);
    EXPECT_EQ (p.getValue(), 1.0);
    EXPECT_TRUE (history.canUndo());
}

TEST (ParameterOptions, IdsThatAreNotOptionsChangeNothing)
{
    OnOffParameter p ("mono", false);
    // A tag of 5 is set so the test can show that failed choices do not touch it.
    p.setSelectedTag (5);

    // Ids 1 and 2 are left out of this list; id 2 is tried only after the options are cleared.
    for (const int id : { 0, -1, 3, 100, 1000 })
    {
        EXPECT_EQ (ParameterOptionMenu::handleChosenId (&p, id, nullptr, {}, nullptr),
                   ParameterOptionMenu::Outcome::notAnOption);
        EXPECT_EQ (p.getValue(), 0.0);
        EXPECT_EQ (p.getSelectedTag(), 5);
    }

    EXPECT_EQ (ParameterOptionMenu::handleChosenId (nullptr, 1, nullptr, {}, nullptr),
               ParameterOptionMenu::Outcome::notAnOption);

    // The menu's ids are resolved when the choice arrives: options rebuilt
    // meanwhile are read as they are now.
    p.clearOptions();
    EXPECT_EQ (ParameterOptionMenu::handleChosenId (&p, 2, nullptr, {}, nullptr),
               ParameterOptionMenu::Outcome::notAnOption);
}
