#include "model/OutsideText.h"
#include "model/LockProbe.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace
{
/** Over-estimates the element nesting of XML text: every '<' that opens
    something other than a closing tag, a declaration or a comment counts as
    a level, every "</" and "/>" closes one. Exact for the documents this
    system writes, which escape '<' and '>' in attribute values. */
bool nestsDeeperThan (const char* text, size_t size, int limit)
{
    int depth = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];
        const auto next = i + 1 < size ? text[i + 1] : '\0';

        if (c == '<')
        {
            if (next == '/')
                depth = juce::jmax (0, depth - 1);
            else if (next != '?' && next != '!' && ++depth > limit)
                return true;
        }
        else if (c == '/' && next == '>')
        {
            depth = juce::jmax (0, depth - 1);
        }
    }

    return false;
}

/** The framework's parser loops forever on a processing instruction that
    follows an element's start and precedes text; this system writes one only
    in front of the root. */
bool hasInstructionInsideTheDocument (const char* text, size_t size)
{
    size_t i = 0;

    while (i < size && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;

    if (i + 1 < size && text[i] == '<' && text[i + 1] == '?')
    {
        static constexpr char close[] = "?>";
        const auto* end = std::search (text + i, text + size, close, close + 2);
        i = (size_t) (end - text) + 2;
    }

    for (; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return true;

    return false;
}

std::unique_ptr<juce::XmlElement> parseChecked (const juce::String& text, bool outerElementOnly)
{
    const auto* utf8 = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();

    if (nestsDeeperThan (utf8, size, OutsideText::maximumXmlDepth) || hasInstructionInsideTheDocument (utf8, size))
        return {};

    LockProbe::note (LockProbe::Work::documentParse);
    return juce::XmlDocument (text).getDocumentElement (outerElementOnly);
}
} // namespace

namespace OutsideText
{
std::optional<juce::String> decode (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return juce::String();

    if (size > (size_t) std::numeric_limits<int>::max() - 1)
        return std::nullopt;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    // The framework converts UTF-16 to its own (valid) representation.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        return juce::String::createStringFromData (data, (int) size);

    auto* text = reinterpret_cast<const char*> (bytes);
    auto length = size;

    if (length >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        text += 3;
        length -= 3;
    }

    // The framework's strings end at the first zero byte.
    length = (size_t) (std::find (text, text + length, '\0') - text);

    if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return std::nullopt;

    return juce::String::fromUTF8 (text, (int) length);
}

std::optional<juce::String> readFile (const juce::File& file, juce::int64 maxBytes)
{
    // Only regular files: reading a pipe or a device named in a document
    // could wait for ever.
    std::error_code error;

    if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error) || file.getSize() > maxBytes)
        return std::nullopt;

    juce::MemoryBlock block;
    LockProbe::note (LockProbe::Work::fileRead);

    if (! file.loadFileAsData (block))
        return std::nullopt;

    return decode (block.getData(), block.getSize());
}

std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size)
{
    if (auto text = decode (data, size))
        return parseChecked (*text, false);

    return {};
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, bool outerElementOnly)
{
    if (auto text = readFile (file))
        return parseChecked (*text, outerElementOnly);

    return {};
}

juce::var parseJsonFile (const juce::File& file)
{
    if (auto text = readFile (file))
    {
        LockProbe::note (LockProbe::Work::documentParse);
        return juce::JSON::parse (*text);
    }

    return {};
}
} // namespace OutsideText
