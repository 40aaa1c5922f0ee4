#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Readers for text that comes from outside the program: files a user or an
// installer put on disk, and state bytes a host hands back.
//
// The framework's UTF-8 decoder trusts its input: a lead byte promising more
// bytes than follow makes it step past the end of the string. Text that is not
// well-formed is therefore refused here, before any parser sees it, and the
// caller keeps what it had. XML is parsed from memory only, so a document can
// never pull other files in through an external DTD.
namespace OutsideText
{
// Bytes as text: UTF-16 with a byte-order mark, or well-formed UTF-8 (an
// optional byte-order mark is skipped). Nothing for anything else.
std::optional<juce::String> decode (const void* data, size_t size);

// A file's text, or nothing when it is missing, unreadable, larger than
// maxBytes or not well-formed.
std::optional<juce::String> readFile (const juce::File& file, juce::int64 maxBytes = 16 << 20);

/** Deepest element nesting an outside document may have: the framework's
    parser recurses once per level, and this system writes a handful. */
constexpr int maximumXmlDepth = 256;

// XML documents are also refused when nested deeper than maximumXmlDepth or
// when they hold a processing instruction after the leading declaration
// (the framework's parser never returns from some of those).
std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size);
// outerElementOnly reads the outer element's tag and attributes without its children.
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, bool outerElementOnly = false);

// void for a missing, malformed or badly encoded file.
juce::var parseJsonFile (const juce::File& file);
} // namespace OutsideText
