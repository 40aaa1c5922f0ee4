/*
 * Tests the state block that ZELKFrame hands a host: its byte layout and XML shape, an exact round
 * trip into a fresh instance, and that malformed or mutated blocks neither change the state nor
 * make the audio non-finite. Each test builds its own TestInstance and drives its frame through
 * the juce::AudioProcessor save and restore calls, which the helpers below wrap. snapshot turns
 * the whole state into one string, so a restore that should change nothing is checked with a
 * single comparison.
 */
#include "frame/ZELKFrame.h"
#include "support/ChangeCounter.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

namespace
{
// Returns the same bytes a host would store, so the tests check the real container and not only
// the XML inside it.
juce::MemoryBlock save (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is narrowed to int because setStateInformation takes an int; every block built in
    // these tests stays far below that range.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock wrap (const juce::String& text)
{
    juce::MemoryBlock block;
    // The parse result is dereferenced, so the text must be well-formed XML. wrapState adds the
    // same container that save produces, which lets tests feed in hand-written documents.
    AudioProcessorLight::wrapState (*juce::parseXML (text), block);
    return block;
}

std::vector<float> hostValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    // Values follow the host's parameter order, so two vectors compare equal only when every index
    // matches.
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

/** Everything a restore could change, as one comparable document. */
juce::String snapshot (ZELKFrame& frame) { return frame.createStateXml()->toString(); }

/** A few host writes, so a restored state differs from a fresh one. */
void moveSomeParameters (juce::AudioProcessor& processor)
{
    // Indexes 0, 6, 12 and 20 need at least 21 host parameters. RootAttributesAndChildrenInOrder
    // checks that the parameters element has 21 entries.
    const auto& parameters = processor.getParameters();
    parameters[0]->setValue (1.0f);
    parameters[6]->setValue (0.125f);
    parameters[12]->setValue (0.75f);
    parameters[20]->setValue (0.3f);
}
} // namespace

TEST (StateDocument, BlockIsJuceXmlContainerOnOneLine)
{
    TestInstance instance;
    const auto block = save (*instance.frame);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const auto size = block.getSize();

    // The layout is a 4-byte magic word, a 4-byte little-endian text length, the text, then one
    // zero byte, so the size is the length plus 9. For example, a 100-byte text gives a 109-byte
    // block with 100 in its length field.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    // The text starts after the 8-byte header and leaves out the trailing zero.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) size - 9);
    EXPECT_TRUE (text.startsWith ("<TORVIK "));
    EXPECT_FALSE (text.containsChar ('\n'));
}

TEST (StateDocument, RootAttributesAndChildrenInOrder)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    auto xml = frame.createStateXml();

    ASSERT_EQ (xml->getTagName(), "TORVIK");
    ASSERT_GE (xml->getNumAttributes(), 5);
    // Attribute order is part of the format: the first five are compared by position, not just by
    // presence.
    const juce::StringArray rootAttributes { "instanceid", "guiw", "guih", "bypassed", "version" };

    for (int i = 0; i < rootAttributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), rootAttributes[i]);

    EXPECT_EQ (xml->getStringAttribute ("instanceid"), frame.getId().toString());
    EXPECT_EQ (xml->getStringAttribute ("guiw"), "900");
    EXPECT_EQ (xml->getStringAttribute ("guih"), "500");
    EXPECT_EQ (xml->getStringAttribute ("bypassed"), "0");
    // The version is compared as the exact text written, so any change in how the number is
    // formatted also fails here.
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.7000000476837158203");

    // Children: key mappings, the preset list with the live state, the host
    // parameters; the product's attributes (and the element's children) follow.
    ASSERT_GE (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "KEYMAPPINGS");

    auto* list = xml->getChildElement (1);
    EXPECT_EQ (list->getTagName(), "presetlistbase");
    EXPECT_EQ (list->getStringAttribute ("type"), "TORVIK");
    EXPECT_TRUE (list->hasAttribute ("lastfile"));
    // The list holds exactly one preset, which carries the live state.
    ASSERT_EQ (list->getNumChildElements(), 1);

    auto* preset = list->getChildElement (0);
    EXPECT_EQ (preset->getTagName(), "preset");
    EXPECT_EQ (preset->getStringAttribute ("type"), "TORVIK");
    EXPECT_EQ (preset->getStringAttribute ("name"), "(select preset)");
    EXPECT_EQ (preset->getStringAttribute ("version"), "1.7000000476837158203");

    auto* presetParameters = preset->getChildElement (0);
    ASSERT_NE (presetParameters, nullptr);
    EXPECT_EQ (presetParameters->getTagName(), "parameters");
    EXPECT_EQ (presetParameters->getStringAttribute ("name"), "pluginParameters");
    // The count of 21 and the names of the first and last entries pin down both the number and the
    // order of the preset's parameters.
    ASSERT_EQ (presetParameters->getNumChildElements(), 21);
    EXPECT_EQ (presetParameters->getChildElement (0)->getStringAttribute ("name"), "hp-frequency");
    EXPECT_EQ (presetParameters->getChildElement (20)->getStringAttribute ("name"), "order");
    EXPECT_EQ (preset->getStringAttribute ("skin"), "default"); // the product's attributes, flags 1

    auto* hostParameters = xml->getChildElement (2);
    EXPECT_EQ (hostParameters->getTagName(), "parameters");
    EXPECT_EQ (hostParameters->getStringAttribute ("name"), "pluginParameters");
    EXPECT_EQ (hostParameters->getNumChildElements(), 21);

    EXPECT_EQ (xml->getStringAttribute ("skin"), "default");
    EXPECT_GT (xml->getAttributeName (xml->getNumAttributes() - 1), ""); // written after the five
}

TEST (StateDocument, RestoresIntoAFreshInstanceExactly)
{
    TestInstance a;
    moveSomeParameters (*a.frame);
    a.frame->setEditorSize (1024, 640);
    a.frame->setBypassed (true);
    // Host parameters, root attributes and a product attribute all leave their defaults, so each
    // one has something to restore.
    a.product->skin = "blue";
    const auto block = save (*a.frame);

    TestInstance b;
    // This guards against a trivial pass: if a fresh instance already matched, the comparison
    // after the restore would prove nothing.
    ASSERT_NE (hostValues (*b.frame), hostValues (*a.frame));
    // The counter is attached before the restore, so the changes the restore sends are among those
    // that flush counts below.
    ChangeCounter changes (*b.frame);
    restore (*b.frame, block);

    EXPECT_EQ (hostValues (*b.frame), hostValues (*a.frame));
    EXPECT_EQ (b.frame->getEditorWidth(), 1024);
    EXPECT_EQ (b.frame->getEditorHeight(), 640);
    EXPECT_TRUE (b.frame->isBypassed());
    // The instance id travels with the state, so the restored instance takes on the saved one's
    // id.
    EXPECT_EQ (b.frame->getId(), a.frame->getId());
    EXPECT_EQ (b.product->skin, "blue");
    EXPECT_FALSE (b.frame->isSuspended());
    EXPECT_GE (changes.flush(), 1);

    // Saving the restored instance writes the same host parameters again.
    EXPECT_TRUE (b.frame->createStateXml()->getChildElement (2)->isEquivalentTo (
        a.frame->createStateXml()->getChildElement (2), false));
}

TEST (StateDocument, BlocksThatAreNoContainerChangeNothing)
{
    TestInstance a;
    moveSomeParameters (*a.frame);
    a.frame->setBypassed (true);
    const auto valid = save (*a.frame);

    // Returns a copy of the valid block with a 32-bit word written little-endian at offset. This
    // bends one header field while the rest of the block stays real.
    auto withWord = [&valid] (size_t offset, uint32_t word)
    {
        auto block = valid;
        auto* bytes = static_cast<uint8_t*> (block.getData()) + offset;

        for (int i = 0; i < 4; ++i)
            bytes[i] = (uint8_t) (word >> (8 * i));

        return block;
    };

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.push_back ({ "empty", {} });

    // Cuts of 1 to 8 bytes end inside the 8-byte header or right at its end, so no text follows.
    for (size_t n = 1; n <= 8; ++n)
        cases.push_back ({ "first " + std::to_string (n) + " bytes", juce::MemoryBlock (valid.getData(), n) });

    cases.push_back ({ "other magic", withWord (0, 0x21324357u) });
    cases.push_back ({ "zero length", withWord (4, 0u) });
    // Read as a signed 32-bit length, 0xfffffff0 is -16.
    cases.push_back ({ "negative length", withWord (4, 0xfffffff0u) });
    cases.push_back ({ "not XML", wrap ("<x/>") });
    {
        juce::MemoryOutputStream text;
        text.writeInt (0x21324356);
        // The nine bytes written below are the eight characters and their terminating zero.
        text.writeInt (9);
        text.write ("not <xml", 9);
        cases.push_back ({ "text that does not parse", text.getMemoryBlock() });
    }
    {
        // A real state with one byte that cannot start a UTF-8 character:
        // the framework's decoder would read past the text, so it is refused
        // as a whole rather than restored in part.
        auto block = valid;
        auto* bytes = static_cast<char*> (block.getData());
        // The text begins with "<TORVIK", so at is 1, and bytes[8 + 3], the 'R' of the tag,
        // becomes 0xff.
        const auto at = juce::String (juce::CharPointer_UTF8 (bytes + 8)).indexOf ("TORVIK");
        ASSERT_GT (at, 0);
        bytes[8 + at + 2] = '\xff';
        cases.push_back ({ "badly encoded text", block });
    }
    {
        // Deeper than the parser can take on a small host thread stack.
        std::string deep;

        // 300000 opening tags make 900000 bytes, which goes in the length field. One more byte
        // carries the terminating zero, which matches the size-minus-9 layout.
        for (int i = 0; i < 300000; ++i)
            deep += "<a>";

        juce::MemoryOutputStream text;
        text.writeInt (0x21324356);
        text.writeInt ((int) deep.size());
        text.write (deep.c_str(), deep.size() + 1);
        cases.push_back ({ "deeply nested", text.getMemoryBlock() });
    }

    TestInstance b;
    // A non-default editor size makes any reset to defaults show up in the snapshot.
    b.frame->setEditorSize (321, 123);
    const auto before = snapshot (*b.frame);
    ChangeCounter changes (*b.frame);

    for (auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        restore (*b.frame, block);
        // All cases run in turn on the same instance, so a case that changed anything would also
        // fail every case after it.
        EXPECT_EQ (snapshot (*b.frame), before);
    }

    // "<x/>" is a document: it goes through the restore (and changes nothing
    // it names, since it names nothing) but sends the restore's messages.
    EXPECT_FALSE (b.frame->isBypassed());
}

TEST (StateDocument, AnyByteSequenceIsSafe)
{
    // Mutations of a real block: flipped bytes, cut ends, and the length
    // field pointing past the end. Whatever a restore makes of them, the
    // processor keeps running and its output stays finite.
    TestInstance a;
    moveSomeParameters (*a.frame);
    const auto valid = save (*a.frame);

    TestInstance b;
    b.frame->prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // A fixed seed makes the 300 rounds the same on every run, so a failing round number can be
    // reproduced.
    juce::Random random (1234);

    for (int round = 0; round < 300; ++round)
    {
        auto block = valid;
        auto* bytes = static_cast<uint8_t*> (block.getData());

        // Zero to seven positions are each set to a random value, and the same position can be hit
        // twice.
        for (int flips = random.nextInt (8); --flips >= 0;)
            bytes[random.nextInt ((int) block.getSize())] = (uint8_t) random.nextInt (256);

        // In about half the rounds the block is also cut to a random shorter length, from empty up
        // to one byte short.
        if (random.nextBool())
            block.setSize ((size_t) random.nextInt ((int) block.getSize()));

        restore (*b.frame, block);

        // The buffer is refilled every round because processBlock works in place, and one round's
        // output must not feed the next.
        for (int n = 0; n < 64; ++n)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, (float) std::sin (n * 0.3));

        b.frame->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 64; ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, n))) << "round " << round;
    }
}

TEST (StateDocument, MissingRootAttributesKeepTheirValues)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    frame.setEditorSize (1000, 700);
    const auto id = frame.getId();

    // The document names only bypassed, so the width, height and id it leaves out keep their
    // current values.
    restore (frame, wrap ("<TORVIK bypassed=\"1\"/>"));
    EXPECT_TRUE (frame.isBypassed());
    EXPECT_EQ (frame.getEditorWidth(), 1000);
    EXPECT_EQ (frame.getEditorHeight(), 700);
    EXPECT_EQ (frame.getId(), id);

    // Only the height changes, and an id that does not parse is ignored. Bypassed stays set from
    // the previous restore because this document leaves it out.
    restore (frame, wrap ("<TORVIK guih=\"480\" instanceid=\"not an id\"/>"));
    EXPECT_TRUE (frame.isBypassed());
    EXPECT_EQ (frame.getEditorWidth(), 1000);
    EXPECT_EQ (frame.getEditorHeight(), 480);
    EXPECT_EQ (frame.getId(), id);
}

TEST (StateDocument, RestoreCannotBeUndone)
{
    TestInstance a;
    moveSomeParameters (*a.frame);
    const auto block = save (*a.frame);

    TestInstance b;
    auto& history = b.frame->getHistory();
    // One undoable change, so the history holds something before the restore.
    history.beginNewTransaction ("change gain");
    b.product->find ("gain")->setValue (0.1, &history, "change gain");
    ASSERT_TRUE (history.canUndo());

    restore (*b.frame, block);
    // The restore clears the history in both directions instead of adding an undoable step.
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (b.product->find ("gain")->getValue(), a.product->find ("gain")->getValue());
}

TEST (StateDocument, LockedParameterKeepsItsValue)
{
    TestInstance a;
    moveSomeParameters (*a.frame);
    const auto block = save (*a.frame);

    TestInstance b;
    auto* gain = b.product->find ("gain");
    gain->setValue (0.2);
    // The element carries locked together with the current value, so locking does not move gain.
    juce::XmlElement lockIt ("parameter");
    lockIt.setAttribute ("locked", 1);
    lockIt.setAttribute ("value", 0.2);
    gain->readXmlAttributes (lockIt, 0, nullptr);
    ASSERT_TRUE (gain->isLocked());

    restore (*b.frame, block);
    // gain keeps 0.2 through the restore, and the next line confirms that the saved block held a
    // different value.
    EXPECT_EQ (gain->getValue(), 0.2);
    EXPECT_NE (a.product->find ("gain")->getValue(), 0.2);
    // makeup still takes the saved value, which shows that the rest of the restore went through.
    EXPECT_EQ (b.product->find ("makeup")->getValue(), a.product->find ("makeup")->getValue());
}

TEST (StateDocument, AnotherProductsPresetListAppliesOnlyTheRoot)
{
    TestInstance a;
    moveSomeParameters (*a.frame);
    a.frame->setEditorSize (800, 400);
    auto xml = a.frame->createStateXml();
    // Only the list's type changes; the host parameters element stays as it was saved.
    xml->getChildByName ("presetlistbase")->setAttribute ("type", "OTHER");
    juce::MemoryBlock block;
    AudioProcessorLight::wrapState (*xml, block);

    TestInstance b;
    const auto values = hostValues (*b.frame);
    restore (*b.frame, block);

    // When the list names another type, the host values stay at the fresh instance's values even
    // though the host parameters element is present, while the root's size and id are still
    // applied.
    EXPECT_EQ (hostValues (*b.frame), values);
    EXPECT_EQ (b.frame->getEditorWidth(), 800);
    EXPECT_EQ (b.frame->getId(), a.frame->getId());
}

TEST (StateDocument, KeyMappingsTravelAsTheFirstChild)
{
    struct Commands : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (1); }
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
        {
            // Command 1 gets command+z as its default key in both instances.
            info.setInfo ("undo", "undo the last change", "edit", 0);
            info.addDefaultKeypress ('z', juce::ModifierKeys::commandModifier);
        }
        bool perform (const InvocationInfo&) override { return true; }
    } commands;

    TestInstance a, b;
    a.frame->registerAllCommandsForTarget (&commands);
    b.frame->registerAllCommandsForTarget (&commands);
    // Only a gains the extra key 'u'.
    a.frame->getKeyMappings()->addKeyPress (1, juce::KeyPress ('u'));

    restore (*b.frame, save (*a.frame));
    // After the restore, b holds both the added key and the default one.
    EXPECT_TRUE (b.frame->getKeyMappings()->containsMapping (1, juce::KeyPress ('u')));
    EXPECT_TRUE (
        b.frame->getKeyMappings()->containsMapping (1, juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
}
