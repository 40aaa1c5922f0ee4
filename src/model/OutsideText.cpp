#include "model/OutsideText.h"

#include <algorithm>
#include <limits>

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
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
        return std::nullopt;

    return decode (block.getData(), block.getSize());
}

std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size)
{
    if (auto text = decode (data, size))
        return juce::parseXML (*text);

    return {};
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, bool outerElementOnly)
{
    if (auto text = readFile (file))
        return juce::XmlDocument (*text).getDocumentElement (outerElementOnly);

    return {};
}

juce::var parseJsonFile (const juce::File& file)
{
    if (auto text = readFile (file))
        return juce::JSON::parse (*text);

    return {};
}
} // namespace OutsideText
