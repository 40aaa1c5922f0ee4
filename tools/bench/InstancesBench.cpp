// Several instances of the plug-in, each on a thread of its own, as a host
// processes its tracks on several cores. Each round runs one second of
// stereo audio at 48 kHz through one instance on one thread, then through
// two instances on two threads, side by side; "ratio" is the two-thread
// throughput over the one-thread throughput (2 when instances never wait
// for each other and two cores are free).
#include "frame/ZELKFrame.h"
#include "model/ProductFolders.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioProcessor> makeInstance()
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto& product = dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (*p).getProduct());
    auto& strip = dynamic_cast<CompStrip&> (*product.getElement());
    strip.compressorState.setValue (1.0);
    strip.threshold.setValue (-20.0);
    strip.ratio.setValue (0.75);
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    return p;
}

/** One second of audio through p, block by block. */
void runSecond (juce::AudioProcessor& p)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start + blockSize <= (int) rate; start += blockSize)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            const auto t = (start + n) / rate;
            block.setSample (0, n, 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
            block.setSample (1, n, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t));
        }

        p.processBlock (block, midi);
    }
}

/** Wall seconds for one second of audio through each instance, each on its own thread. */
double timeInParallel (std::vector<std::unique_ptr<juce::AudioProcessor>>& instances)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;

    for (auto& p : instances)
        threads.emplace_back ([&p] { runSecond (*p); });

    for (auto& t : threads)
        t.join();

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void instancesOnThreads (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scratch = juce::File::createTempFile ("torvik-bench");
    ProductFolders::setOverrides ({}, scratch); // no user default state

    std::vector<std::unique_ptr<juce::AudioProcessor>> one, two;
    one.push_back (makeInstance());
    two.push_back (makeInstance());
    two.push_back (makeInstance());

    double bestOne = 1.0e9, bestTwo = 1.0e9;

    for (auto _ : state)
    {
        bestOne = std::min (bestOne, timeInParallel (one));
        bestTwo = std::min (bestTwo, timeInParallel (two));
    }

    // Seconds of audio per wall second, all instances together (best round).
    state.counters["one_thread_x_realtime"] = 1.0 / bestOne;
    state.counters["two_threads_x_realtime"] = 2.0 / bestTwo;
    state.counters["ratio"] = (2.0 / bestTwo) / (1.0 / bestOne);

    one.clear();
    two.clear();
    scratch.deleteRecursively();
}
} // namespace

BENCHMARK (instancesOnThreads)->Iterations (10)->UseRealTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
