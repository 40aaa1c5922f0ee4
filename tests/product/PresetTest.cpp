/*
 * Tests Preset, an XML element that may be tied to a file, in two parts. First it checks
 * construction from a file, from a type and version, from a plain element and by copy. A file that
 * is missing or won't parse gives an empty "tmp" element that still remembers its path. Then it
 * checks the equivalence rule shared by isEquivalentTo and its negation differsFrom, using a table
 * of snippet pairs.
 */
#include "product/Preset.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

TEST (Preset, ConstructionsFromFileElementTypeAndCopy)
{
    const auto folder = TestFolders::makeTemporaryFolder ("preset");
    const auto warm = folder.getChildFile ("warm.xml");
    // The version attribute is the float 1.7 written at full precision, the same string that the
    // type-and-version constructor produces below.
    warm.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<preset type="TORVIK" version="1.7000000476837158203" name="warm"><parameter name="gain" value="0.25"/></preset>)");
    const auto garbage = folder.getChildFile ("garbage.xml");
    garbage.replaceWithText ("this is not < xml");

    // The file constructor parses the XML and keeps the file, so getFile returns the same path.
    const Preset fromFile (warm);
    EXPECT_EQ (fromFile.getTagName(), "preset");
    EXPECT_EQ (fromFile.getType(), "TORVIK");
    EXPECT_EQ (fromFile.getName(), "warm");
    EXPECT_EQ (fromFile.getFile(), warm);
    ASSERT_EQ (fromFile.getNumChildElements(), 1);
    EXPECT_EQ (fromFile.getChildElement (0)->getStringAttribute ("value"), "0.25");

    // A missing or unreadable file is the empty "tmp" element, still tied to its path.
    for (const auto& file : { folder.getChildFile ("missing.xml"), garbage })
    {
        const Preset p (file);
        EXPECT_EQ (p.getTagName(), "tmp") << file.getFileName();
        EXPECT_EQ (p.getNumAttributes(), 0);
        EXPECT_EQ (p.getNumChildElements(), 0);
        EXPECT_EQ (p.getFilePath(), file.getFullPathName());
    }

    // 1.7f cannot be held exactly, so the version attribute carries its full decimal expansion
    // rather than "1.7".
    const Preset fresh ("TORVIK", 1.7f);
    EXPECT_EQ (fresh.getTagName(), "preset");
    EXPECT_EQ (fresh.getStringAttribute ("type"), "TORVIK");
    EXPECT_EQ (fresh.getStringAttribute ("version"), "1.7000000476837158203");
    EXPECT_TRUE (fresh.getFilePath().isEmpty());

    // The cast to the XmlElement base picks the element constructor instead of the copy
    // constructor, so no file path comes along, yet the content stays equivalent.
    const Preset fromElement (static_cast<const juce::XmlElement&> (fromFile));
    EXPECT_TRUE (fromElement.getFilePath().isEmpty());
    EXPECT_TRUE (fromElement.isEquivalentTo (fromFile));

    // A copy keeps the file link but owns its content, so renaming it leaves the source untouched.
    Preset copy (fromFile);
    copy.setName ("cold");
    EXPECT_EQ (copy.getFile(), warm);
    EXPECT_EQ (copy.getName(), "cold");
    EXPECT_EQ (fromFile.getName(), "warm");
    EXPECT_TRUE (copy.isEquivalentTo (fromFile)); // names are not settings
}

TEST (Preset, EquivalenceRule)
{
    struct Case
    {
        const char *a, *b;
        bool equivalent;
    };

    // Each pair pins one rule. For example, 0.5 against 0.5000000001 differs only past the ninth
    // decimal, so they are equal, while 0.50001 differs at the fifth. The id, ID and refid values
    // differ yet match, so those attributes are left out of the comparison.
    const Case cases[] = {
        { R"(<p v="0.5"/>)", R"(<q v="0.5000000001"/>)", true }, // nine decimals; tags ignored
        { R"(<p v="0.5"/>)", R"(<p v="0.50001"/>)", false },
        { R"(<p v="-3"/>)", R"(<p v="-3.0000000000004"/>)", true },
        { R"(<p v="1e-12"/>)", R"(<p v="1e-13"/>)", false }, // an exponent makes it text
        { R"(<p v="Warm"/>)", R"(<p v="warm"/>)", false },   // text is case-sensitive
        { R"(<p v=""/>)", R"(<p v="abc"/>)", false },        // empty is no number
        { R"(<p id="1" refid="2" v="1"/>)", R"(<p ID="9" refid="8" v="1"/>)", true },
        { R"(<p name="a" v="1"/>)", R"(<p v="1" name="b"/>)", true }, // the root's name is ignored
        { R"(<p name="a" v="1"/>)", R"(<p v="1"/>)", true },
        { R"(<p v="1"/>)", R"(<p w="1"/>)", false },
        { R"(<p v="1"/>)", R"(<p v="1" w="1"/>)", false },
        { R"(<p><c name="gain" v="1"/></p>)", R"(<p><c name="drive" v="1"/></p>)", false }, // children's names count
        { R"(<p><c v="1"/></p>)", R"(<p><d v="1"/></p>)", true },                           // positions count, not tags
        { R"(<p><c v="1"/><d v="2"/></p>)", R"(<p><c v="2"/><d v="1"/></p>)", false },
        { R"(<p><c v="1"/></p>)", R"(<p><c v="1"/><c v="1"/></p>)", false },
        { R"(<p><c><g v="0.1"/></c></p>)", R"(<p><c><g v="0.2"/></c></p>)", false },
    };

    for (const auto& c : cases)
    {
        const auto a = juce::parseXML (c.a), b = juce::parseXML (c.b);
        // A null here means the case text itself is malformed, and ASSERT stops before it is
        // dereferenced.
        ASSERT_TRUE (a != nullptr && b != nullptr) << c.a << " " << c.b;

        // Only a is wrapped in a Preset, while b stays a plain XmlElement, so the rule is checked
        // against any element.
        const Preset preset (*a);
        EXPECT_EQ (preset.isEquivalentTo (*b), c.equivalent) << c.a << " vs " << c.b;
        // differsFrom must be the exact negation of isEquivalentTo in every case.
        EXPECT_EQ (preset.differsFrom (*b), ! c.equivalent);
    }
}
