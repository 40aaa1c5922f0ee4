/*
 * Tests how bytes from outside the program are decoded into text and parsed as XML or JSON. A byte
 * buffer decodes only when it is well formed: a byte-order mark is skipped and the text ends at a
 * zero byte. Anything else yields no value. File readers give a null element, a void var or no
 * value for refused bytes and for missing or non-regular files. XML the parser cannot finish and
 * nesting past the maximum depth are refused. A document's reference to another file's entities is
 * left unexpanded.
 */
#include "model/OutsideText.h"

#include <gtest/gtest.h>

TEST (OutsideText, DecodesWellFormedTextAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // No value means decode must refuse the bytes outright rather than return partial text.
        std::optional<juce::String> expected;
    };

    const std::vector<Case> cases {
        { "ASCII", "<a b=\"1\"/>", juce::String ("<a b=\"1\"/>") },
        { "UTF-8",
          "gr\xc3\xb6\xc3\x9f"
          "e",
          juce::String (juce::CharPointer_UTF8 ("gr\xc3\xb6\xc3\x9f"
                                                "e")) },
        { "UTF-8 byte-order mark skipped", "\xef\xbb\xbfx", juce::String ("x") },
        { "UTF-16 little-endian", std::string ("\xff\xfex\0y\0", 6), juce::String ("xy") },
        { "ends at a zero byte", std::string ("ab\0\xff", 4), juce::String ("ab") },
        { "empty", "", juce::String() },
        { "sequence cut at the end", "abc\xef\xbf", std::nullopt },
        { "lead byte without continuation", "a\xc3z", std::nullopt },
        { "byte that leads nothing",
          "a\xff"
          "b",
          std::nullopt },
        { "stray continuation byte",
          "a\x80"
          "b",
          std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto decoded = OutsideText::decode (c.bytes.data(), c.bytes.size());
        // This check comes first and stops the case, so a refused case never reaches the
        // dereference below.
        ASSERT_EQ (decoded.has_value(), c.expected.has_value());

        if (decoded)
        {
            EXPECT_EQ (*decoded, *c.expected);
        }
    }
}

TEST (OutsideText, FilesParseOnlyWhenWellFormed)
{
    juce::TemporaryFile temp (".xml");
    const auto& file = temp.getFile();

    file.replaceWithText ("<preset name=\"Warm\"><child/></preset>");
    auto full = OutsideText::parseXmlFile (file);
    ASSERT_NE (full, nullptr);
    EXPECT_EQ (full->getStringAttribute ("name"), "Warm");
    EXPECT_EQ (full->getNumChildElements(), 1);
    // With the second argument true, the same file gives the root with no child elements.
    EXPECT_EQ (OutsideText::parseXmlFile (file, true)->getNumChildElements(), 0);

    file.replaceWithData ("<preset name=\"W\xe2\x82\"/>", 19);
    EXPECT_EQ (OutsideText::parseXmlFile (file), nullptr);

    file.replaceWithText ("{\"a\": [1, 2]}");
    EXPECT_EQ (OutsideText::parseJsonFile (file)["a"].size(), 2);
    file.replaceWithData ("{\"a\": \"\xf0\x9f\"}", 12);
    EXPECT_TRUE (OutsideText::parseJsonFile (file).isVoid());

    // A file that does not exist gives no value, not empty text.
    EXPECT_FALSE (OutsideText::readFile (file.getSiblingFile ("missing.xml")).has_value());
}

TEST (OutsideText, DocumentsTheParserCannotFinishAreRefused)
{
    std::string deep;

    // This opens one level more than maximumXmlDepth allows.
    for (int i = 0; i < OutsideText::maximumXmlDepth + 1; ++i)
        deep += "<a>";

    const std::vector<std::pair<std::string, bool>> cases {
        { "<?xml version=\"1.0\"?>\n<preset><p/></preset>", true },
        { "  <preset a=\"1\"/>", true },
        // A processing instruction between an element's start and text made
        // the framework's parser loop for ever.
        { "<preset>\r\n<?xml version=\"1.0\"?>\r\n|text</preset>", false },
        { "<?xml version=\"1.0\"?><a><?pi x?></a>", false },
        { deep, false },
    };

    for (const auto& [text, parses] : cases)
    {
        SCOPED_TRACE (text.substr (0, 60));
        // Success is judged only by whether a root element comes back.
        EXPECT_EQ (OutsideText::parseXml (text.data(), text.size()) != nullptr, parses);
    }
}

TEST (OutsideText, OnlyRegularFilesAreRead)
{
    // A device file and a folder both exist but are not regular files, so neither is read.
    EXPECT_FALSE (OutsideText::readFile (juce::File ("/dev/zero")).has_value());
    EXPECT_FALSE (OutsideText::readFile (juce::File::getSpecialLocation (juce::File::tempDirectory)).has_value());
}

TEST (OutsideText, DocumentsCannotReadOtherFiles)
{
    // Parsed with a file source, the framework would load the named DTD from
    // the file's folder and expand its entity into the attribute.
    const auto folder = juce::File::createTempFile ("entities");
    folder.createDirectory();
    folder.getChildFile ("other.dtd").replaceWithText ("<!ENTITY s \"hidden\">");
    const auto preset = folder.getChildFile ("preset.xml");
    preset.replaceWithText ("<!DOCTYPE preset SYSTEM \"other.dtd\"><preset name=\"&s;\"/>");

    // Plain parsing of the file does expand the entity, which is why the check below is
    // meaningful.
    ASSERT_TRUE (juce::XmlDocument::parse (preset)->getStringAttribute ("name").contains ("hidden"));

    const auto xml = OutsideText::parseXmlFile (preset);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->getStringAttribute ("name").contains ("hidden"));

    folder.deleteRecursively();
}
