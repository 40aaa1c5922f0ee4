/*
 * Runs many SharedTick callbacks from one process-wide timer. start and stop add a tick to, or
 * remove it from, the singleton Clock's list under a lock. The timer runs only while that list is
 * non-empty, and each beat calls the ticks in the order they were started.
 */
#include "model/SharedTick.h"

#include <algorithm>
#include <memory>
#include <vector>

class SharedTick::Clock : private juce::Timer
{
public:
    static Clock& get()
    {
        static Clock clock;
        return clock;
    }

    void add (SharedTick* tick)
    {
        const juce::ScopedLock sl (lock);

        // Starting twice does nothing, so a tick is called at most once per beat.
        if (std::find (ticks.begin(), ticks.end(), tick) != ticks.end())
            return;

        ticks.push_back (tick);

        // Only the first tick starts the timer; the removal that empties the list stops it.
        if (ticks.size() == 1)
            startTimer (SharedTick::periodMs);
    }

    void remove (SharedTick* tick)
    {
        const juce::ScopedLock sl (lock);
        const auto it = std::find (ticks.begin(), ticks.end(), tick);

        if (it == ticks.end())
            return;

        ticks.erase (it);

        if (ticks.empty())
            stopTimer();
    }

    bool contains (const SharedTick* tick) const
    {
        const juce::ScopedLock sl (lock);
        return std::find (ticks.begin(), ticks.end(), tick) != ticks.end();
    }

    int size() const
    {
        const juce::ScopedLock sl (lock);
        return (int) ticks.size();
    }

private:
    Clock() = default;

    void timerCallback() override
    {
        // The calls run outside the lock, over the ticks that were running
        // when the beat began; one stopped by an earlier call is skipped.
        {
            const juce::ScopedLock sl (lock);
            beat = ticks;
        }

        // Rechecking each tick means a callback that stops a later tick, or destroys it (the
        // destructor stops it), prevents that tick's call in this beat.
        for (auto* tick : beat)
            if (contains (tick))
                tick->callback();
    }

    juce::CriticalSection lock;
    std::vector<SharedTick*> ticks;
    std::vector<SharedTick*> beat; // message thread only; keeps its capacity
};

SharedTick::SharedTick (std::function<void()> onTick) : callback (std::move (onTick)) {}

SharedTick::~SharedTick() { stop(); }

void SharedTick::start() { Clock::get().add (this); }

void SharedTick::stop() { Clock::get().remove (this); }

bool SharedTick::isRunning() const { return Clock::get().contains (this); }

int SharedTick::getNumRunning() { return Clock::get().size(); }
