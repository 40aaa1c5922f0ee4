// Painting TORVIK's skin views, as the editor repaints them: the whole view
// at scale 1.5 with every comp repainted (a scale change, a preset load),
// and the repaint one parameter change causes (one knob's comp alone).
// Reported as milliseconds per paint; a 60 Hz frame is 16.7 ms.
#include "params/ParameterList.h"
#include "skins/SkinGUI.h"
#include "skins/ZELKSkin.h"
#include "strip/CompStrip.h"

#include <benchmark/benchmark.h>

namespace
{
struct SkinView
{
    explicit SkinView (const char* name)
    {
        for (auto* p : strip.getEditorParameters())
            parameters.addParameter (p, p->getName());

        skin.setUsableAreaSource ([] { return juce::Rectangle<int> (0, 0, 1920, 1080); });
        skin.loadFromFile (juce::File (TORVIK_SKINS_DIR).getChildFile (name).getChildFile ("skin.zelkskin"));
        skin.bindParameters (parameters);
        view = std::make_unique<SkinGUI> (skin, 1.5);
        skin.getLoader().waitForThreadToExit (-1);
        canvas = juce::Image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
    }

    ~SkinView()
    {
        view.reset();
        parameters.clear();
    }

    void paint (juce::Rectangle<int> area)
    {
        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        view->paintEntireComponent (g, true);
    }

    CompStrip strip;
    ParameterList parameters;
    ZELKSkin skin;
    std::unique_ptr<SkinGUI> view;
    juce::Image canvas;
};

void report (benchmark::State& state, SkinView& v)
{
    state.counters["view_width"] = v.view->getWidth();
    state.counters["view_height"] = v.view->getHeight();
}

void fullView (benchmark::State& state, const char* name)
{
    SkinView v (name);

    for (auto _ : state)
    {
        // Every comp's cached frame is stale, as after a scale change.
        v.skin.notifyComps (true);
        v.paint (v.view->getLocalBounds());
    }

    report (state, v);
}

void oneKnob (benchmark::State& state, const char* name)
{
    SkinView v (name);
    auto* threshold = v.parameters.findParameter ("threshold");
    auto* controll = v.view->findControll ("threshold");
    double value = 0.0;

    for (auto _ : state)
    {
        // The parameter moves; its comp alone is told and repainted.
        value = value > 0.9 ? 0.0 : value + 0.01;
        threshold->setNormalisedValue (nullptr, false, value);
        controll->getComp()->sendSynchronousChangeMessage();
        v.paint (controll->getBounds());
    }

    report (state, v);
}
} // namespace

BENCHMARK_CAPTURE (fullView, default_skin, "default")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullView, compact_skin, "compact")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (oneKnob, default_skin, "default")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (oneKnob, compact_skin, "compact")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
