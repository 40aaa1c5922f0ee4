/*
 * Each fuzz entry feeds outside bytes into one reader of a single long-lived processor, then calls
 * check, which aborts when a published parameter or one processed block is not finite. session
 * builds that processor on first use and points ProductFolders at a temporary folder, where the
 * files the entries write also go. Inputs are capped at 1 MiB, or 4 MiB for state, before any
 * reader sees them. typedText first turns the bytes into a string the way a text field would.
 */
#include "FuzzTargets.h"

#include "frame/MultiFxFrame.h"
#include "model/OutsideText.h"
#include "model/ProductFolders.h"
#include "model/Translate.h"
#include "params/ParameterList.h"
#include "product/MultiFxProduct.h"
#include "product/PresetListBase.h"
#include "skins/ZELKSkin.h"
#include "strip/CompStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>

namespace
{
/** One instance for the whole run, made once (making one per input would
    measure construction, not the readers). */
struct Session
{
    Session()
    {
        // The temporary path is used as a folder: creating its data and user children turns it
        // into one.
        scratch = juce::File::createTempFile ("torvik-fuzz");
        scratch.getChildFile ("data").createDirectory();
        scratch.getChildFile ("user").createDirectory();
        // This is set before the plug-in is created, so the instance sees these folders from the
        // start.
        ProductFolders::setOverrides (scratch.getChildFile ("data"), scratch.getChildFile ("user"));
        processor.reset (createPluginFilter());
        frame = dynamic_cast<MultiFxFrame*> (processor.get());
        product = dynamic_cast<MultiFxProduct*> (frame->getProduct());
        // Stereo in and out at 48 kHz with 64-sample blocks, matching the 2-by-64 block that check
        // processes.
        processor->setPlayConfigDetails (2, 2, 48000.0, 64);
        processor->prepareToPlay (48000.0, 64);
    }

    ~Session()
    {
        // The processor is released first, while its folders still exist, and only then is the
        // scratch folder removed.
        processor.reset();
        scratch.deleteRecursively();
    }

    /** Every published parameter must hold a finite value, and one block
        must come out finite. */
    void check()
    {
        for (auto* p : frame->getPluginParameters().copyParameters())
            if (! std::isfinite (p->getValue()) || ! std::isfinite (p->getNormalisedValue()))
                std::abort();

        juce::AudioBuffer<float> block (2, 64);

        for (int n = 0; n < 64; ++n)
            block.setSample (0, n, 0.5f), block.setSample (1, n, -0.5f);

        juce::MidiBuffer midi;
        processor->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 64; ++n)
                if (! std::isfinite (block.getSample (c, n)))
                    std::abort();
    }

    // Declared first, so the framework is set up before the other members are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File scratch;
    std::unique_ptr<juce::AudioProcessor> processor;
    MultiFxFrame* frame = nullptr;
    MultiFxProduct* product = nullptr;
};

Session& session()
{
    // Built on the first call and kept until the program exits, so every input in a run shares one
    // state.
    static Session s;
    return s;
}

// What a text field or a host hands over is always a well-formed string:
// bytes that are not well-formed UTF-8 are taken as Latin-1 characters.
juce::String typedString (const uint8_t* data, size_t size)
{
    // Text longer than 1 MiB is cut before it is decoded.
    size = juce::jmin (size, (size_t) 1 << 20);

    if (auto text = OutsideText::decode (data, size))
        return *text;

    juce::String text;
    text.preallocateBytes (size * 2);

    // Each byte becomes the character with that code, stopping at the first zero byte.
    for (size_t i = 0; i < size && data[i] != 0; ++i)
        text += (juce::juce_wchar) data[i];

    return text;
}
} // namespace

namespace FuzzTargets
{
void state (const uint8_t* data, size_t size)
{
    auto& s = session();
    // The state is capped at 4 MiB (1 << 22), so the int cast cannot overflow.
    s.processor->setStateInformation (data, (int) juce::jmin (size, (size_t) 1 << 22));
    s.check();
}

void preset (const uint8_t* data, size_t size)
{
    auto& s = session();
    auto* list = s.product->getPresetList();

    // Input that does not parse is skipped, but check still runs.
    if (auto xml = OutsideText::parseXml (data, juce::jmin (size, (size_t) 1 << 20)))
        list->loadPreset (list->createPresetFromXml (*xml), &s.frame->getHistory());

    s.check();
}

void skin (const uint8_t* data, size_t size)
{
    auto& s = session();
    const auto file = s.scratch.getChildFile ("data/skins/fuzz/skin.zelkskin");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, juce::jmin (size, (size_t) 1 << 20));

    ZELKSkin skin;
    // As under an open editor, so the loader runs on what was read.
    Skin::PictureUse pictures (skin);
    skin.loadFromFile (file);

    ParameterList parameters ("editor");

    for (auto* p : s.product->getElement()->getEditorParameters())
        parameters.addParameter (p, p->getName());

    skin.bindParameters (parameters);
    skin.setScale (skin.fitScale(), true);
    parameters.clear();
    s.check();
}

void translations (const uint8_t* data, size_t size)
{
    const auto file = session().scratch.getChildFile ("fuzz-translations.json");
    file.replaceWithData (data, juce::jmin (size, (size_t) 1 << 20));

    auto* texts = Translate::getInstance();
    texts->setTable (file);

    // Looks up a fixed mix of sections and keys, including an empty section, so the lookup code
    // runs over whatever table the file produced. The results are thrown away.
    for (auto* section : { "EQBand", "OverSampler", "shared", "", "PresetList" })
        for (auto* key : { "0", "1", "5", "14", "helpDelay", "next" })
            (void) texts->translate (section, key);

    texts->setTable (juce::var());
}

void typedText (const uint8_t* data, size_t size)
{
    auto& s = session();
    const auto text = typedString (data, size);

    // Each parameter that has a text reader takes the value parsed from the same string.
    for (auto* p : s.frame->getPluginParameters().copyParameters())
        if (auto* reader = p->getTextReader())
            p->setValue (reader->parseText (p, text));

    // The host's own text conversion then sets every host parameter, after the readers above.
    for (auto* host : s.processor->getParameters())
        host->setValue (host->getValueForText (text));

    s.check();
}

void writeStateSeed (const char* path)
{
    juce::MemoryBlock block;
    // This reads from the shared session, so when it is called at initialisation it saves the
    // state of an instance that no input has touched yet.
    session().processor->getStateInformation (block);
    juce::File (juce::String (path)).replaceWithData (block.getData(), block.getSize());
}
} // namespace FuzzTargets
