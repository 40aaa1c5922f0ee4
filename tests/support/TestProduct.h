#pragma once

// A small product for the processor-frame tests, shaped like the real one
// without a skin: the product's preset list, one effect element made here
// rather than by a factory, its parameters published to the host, latency
// reports from both oversamplers and the element, and the default state.
// The element is a plain gain (2 x "gain", so 1 at the default) on the
// element's real block road, oversampling and all.

#include "chain/MultiFXChainElement.h"
#include "frame/MultiFxFrame.h"
#include "params/SimpleParameter.h"
#include "product/Preset.h"
#include "product/SimpleProduct.h"

#include <atomic>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

class TestGainElement : public MultiFXChainElement
{
public:
    /** Parameters in element order; `displayOnly` names a read-out. Names
        ending in "-frequency" range over 20 Hz .. 20 kHz, others 0 .. 1. */
    TestGainElement (const juce::StringArray& names, const juce::String& displayOnly) : MultiFXChainElement (0)
    {
        for (auto& name : names)
        {
            auto* p = name.endsWith ("-frequency") ? new SimpleParameter (name, 20.0, 20000.0, 1000.0)
                                                   : new SimpleParameter (name, 0.0, 1.0, 0.5);
            p->setDisplayOnly (name == displayOnly);
            parameters.addParameter (p, name);
        }

        gain = parameters.findParameter ("gain");
    }

    juce::String getXmlClassName() const override { return "TestGainElement"; }

    void processPairs (PairBuffer& pairs, PairBuffer&) override
    {
#if JUCE_INTEL
        controlWordInside = _mm_getcsr();
#endif
        const auto g = gain != nullptr ? 2.0 * gain->getValue() : 1.0;

        for (uint32_t n = 0; n < pairs.getSize(); ++n)
            pairs[n] = pairs[n] * g;
    }

    Parameter* find (const juce::String& name) const { return parameters.findParameter (name); }

    /** The SSE control word the last block ran with. */
    std::atomic<unsigned> controlWordInside { 0 };

private:
    Parameter* gain = nullptr;
};

class TestProduct : public SimpleProduct<Preset>,
                    public MultiOverSampler::Listener,
                    public MultiFXChainElement::Listener
{
public:
    TestProduct (ZELKFrame& owner, const juce::StringArray& parameterNames, const juce::String& displayOnly = {}) :
        SimpleProduct<Preset> (owner, "TORVIK"),
        element (std::make_unique<TestGainElement> (parameterNames, displayOnly))
    {
        owner.attach (*this);
        element->addListener (this);
        element->getRealtimeSampler().addListener (this);
        element->getOfflineSampler().addListener (this);
        element->setHistory (&owner.getHistory());
        publishParameters (element->getEditorParameters());
        loadDefaultState();
    }

    ~TestProduct() override
    {
        element->getRealtimeSampler().removeListener (this);
        element->getOfflineSampler().removeListener (this);
        element->removeListener (this);
    }

    juce::String getXmlClassName() const override { return "TestProduct"; }

    void prepare (double sampleRate, int blockSize) override
    {
        if (auto* f = getFrame())
            element->setNumChannels (f->getNumHostInputs(), f->getNumHostOutputs());

        element->prepare (sampleRate, blockSize);
        Product::prepare (sampleRate, blockSize);
    }

    void processBlock (juce::AudioBuffer<float>& buffer) override { element->processBlock (buffer); }
    void setNonRealtime (bool flag) override { element->setOffline (flag); }
    int getLatency() const override { return element->getLatency(); }
    void reset() override { ++resetCount; }

    void rateChanged (double, double) override { updateLatency(); }
    void elementLatencyChanged (MultiFXChainElement*) override { updateLatency(); }

    void writeXmlAttributes (juce::XmlElement& xml, int flags) override
    {
        element->writeXmlAttributes (xml, flags);
        xml.setAttribute ("skin", skin);
    }

    void readXmlAttributes (const juce::XmlElement& xml, int flags, juce::UndoManager* undoManager) override
    {
        element->readXmlAttributes (xml, flags, undoManager);
        skin = xml.getStringAttribute ("skin", skin);
    }

    Parameter* find (const juce::String& name) const { return element->find (name); }

    std::unique_ptr<juce::Component> createStatusBar() override
    {
        return withStatusBar ? SimpleProduct<Preset>::createStatusBar() : nullptr;
    }

    std::unique_ptr<TestGainElement> element;
    bool withStatusBar = true;
    juce::String skin { "default" };
    int resetCount = 0;
};

/** The element's parameter names of the channel strip, element order: the
    host list is these reversed, without the read-out "gr". */
inline juce::StringArray stripParameterNames()
{
    return {
        "hp-frequency", "pk1-gain", "pk1-frequency", "pk2-gain",     "pk2-frequency", "hs-gain", "ls-gain",
        "ls-frequency", "gain",     "eq-state",      "gr",           "threshold",     "ratio",   "attack",
        "release",      "makeup",   "hardness",      "sc-frequency", "mix",           "ms",      "compressor-state",
        "order"
    };
}

/** A processor with a test product publishing the strip's parameter list.
    The frame owns the product. */
struct TestInstance
{
    TestInstance() :
        frame (std::make_unique<MultiFxFrame>()), product (new TestProduct (*frame, stripParameterNames(), "gr"))
    {
    }

    std::unique_ptr<MultiFxFrame> frame;
    TestProduct* product;
};
