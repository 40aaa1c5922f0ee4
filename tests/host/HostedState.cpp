/*
 * Reaches the plug-in's XML document inside a hosted instance's state block and puts a changed one
 * back. unwrap asks the instance for its state and picks the format's unwrapper, which returns the
 * plug-in's bytes together with a rewrap closure that rebuilds the whole host block around new
 * bytes. getDocument and documentOfLv2State parse those bytes. setDocument swaps only the leading
 * binary XML container, keeps what follows it, rewraps and hands the result back through
 * setStateInformation.
 */
#include "host/HostedState.h"

namespace HostedState
{
namespace
{
    /** The plug-in's bytes inside a host state block, and how to put others in their place. */
    struct Unwrapped
    {
        juce::MemoryBlock pluginBytes;
        // Captures what it needs from the parsed host state, so it can be called after the
        // unwrapper has returned.
        std::function<juce::MemoryBlock (const juce::MemoryBlock&)> rewrap;
    };

    bool isVst3 (juce::AudioPluginInstance& instance)
    {
        return instance.getPluginDescription().pluginFormatName == "VST3";
    }

    std::optional<Unwrapped> unwrapVst3 (const juce::MemoryBlock& hostState)
    {
        // Shared so the closure below keeps the parsed tree alive; component points into that
        // tree.
        std::shared_ptr<juce::XmlElement> head (
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()));
        auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock bytes;

        if (component == nullptr || ! bytes.fromBase64Encoding (component->getAllSubText()))
            return {};

        return Unwrapped { bytes, [head, component] (const juce::MemoryBlock& newBytes)
                           {
                               // Replacing the text in place leaves the rest of the VST3 host
                               // element as the host wrote it.
                               component->deleteAllTextElements();
                               component->addTextElement (newBytes.toBase64Encoding());
                               juce::MemoryBlock result;
                               juce::AudioProcessor::copyXmlToBinary (*head, result);
                               return result;
                           } };
    }

    std::optional<Unwrapped> unwrapLv2 (const juce::MemoryBlock& hostState)
    {
        const auto text = hostState.toString();
        // Only the first "StateString>" counts; the literal is what lies between the next two
        // double quotes, and base 64 never contains a quote.
        const auto property = text.indexOf ("StateString>");
        const auto open = property >= 0 ? text.indexOfChar (property, '"') : -1;
        const auto close = open >= 0 ? text.indexOfChar (open + 1, '"') : -1;
        juce::MemoryBlock bytes;

        // A missing marker or quote leaves close at -1, so one check covers all three searches.
        if (close < 0 || ! bytes.fromBase64Encoding (text.substring (open + 1, close)))
            return {};

        return Unwrapped { bytes, [text, open, close] (const juce::MemoryBlock& newBytes)
                           {
                               // The section starts after the opening quote and is close - open -
                               // 1 long: with open 10 and close 15, characters 11 to 14 are
                               // replaced.
                               const auto newText =
                                   text.replaceSection (open + 1, close - open - 1, newBytes.toBase64Encoding());
                               return juce::MemoryBlock (newText.toRawUTF8(), newText.getNumBytesAsUTF8());
                           } };
    }

    std::optional<Unwrapped> unwrap (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        return isVst3 (instance) ? unwrapVst3 (hostState) : unwrapLv2 (hostState);
    }

    /** The size of JUCE's container at the start of bytes: magic number,
        text length, text and a zero byte. */
    size_t containerSize (const juce::MemoryBlock& bytes)
    {
        // Fewer than 8 bytes cannot hold the two 4-byte fields.
        if (bytes.getSize() < 8)
            return 0;

        juce::MemoryInputStream in (bytes, false);
        in.readInt();
        // A text length of 100 gives 8 + 100 + 1 = 109 bytes.
        return 8 + (size_t) in.readInt() + 1;
    }
} // namespace

std::unique_ptr<juce::XmlElement> getDocument (juce::AudioPluginInstance& instance)
{
    const auto unwrapped = unwrap (instance);

    if (! unwrapped.has_value())
        return {};

    return juce::AudioProcessor::getXmlFromBinary (unwrapped->pluginBytes.getData(),
                                                   (int) unwrapped->pluginBytes.getSize());
}

bool setDocument (juce::AudioPluginInstance& instance, const juce::XmlElement& document)
{
    const auto unwrapped = unwrap (instance);

    if (! unwrapped.has_value())
        return false;

    const auto& old = unwrapped->pluginBytes;
    const auto oldSize = containerSize (old);

    // A length field larger than the bytes present leaves no place where the trailing data could
    // start.
    if (oldSize == 0 || oldSize > old.getSize())
        return false;

    // The new container, then whatever the wrapper had put after the old one.
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (document, bytes);
    // The wrapper's private data keeps its position right after the document.
    bytes.append (static_cast<const char*> (old.getData()) + oldSize, old.getSize() - oldSize);

    const auto hostState = unwrapped->rewrap (bytes);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}

std::unique_ptr<juce::XmlElement> documentOfLv2State (const juce::String& hostStateText)
{
    const auto unwrapped = unwrapLv2 (juce::MemoryBlock (hostStateText.toRawUTF8(), hostStateText.getNumBytesAsUTF8()));

    if (! unwrapped.has_value())
        return {};

    return juce::AudioProcessor::getXmlFromBinary (unwrapped->pluginBytes.getData(),
                                                   (int) unwrapped->pluginBytes.getSize());
}

// Depth first, root before its children, so matches come in document order; the pointers stay
// valid only while root lives.
juce::Array<juce::XmlElement*> findAll (juce::XmlElement& root, const juce::String& tagName)
{
    juce::Array<juce::XmlElement*> found;

    if (root.hasTagName (tagName))
        found.add (&root);

    for (auto* child : root.getChildIterator())
        found.addArray (findAll (*child, tagName));

    return found;
}
} // namespace HostedState
