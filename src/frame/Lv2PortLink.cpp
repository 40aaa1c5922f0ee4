/*
 * Keeps, for each control input port, the last float seen on it, and pushes changed values into
 * the matching HostParameter as normalised positions. Host threads connect ports, mark restores
 * and register the UI's echoes. The audio thread's applyChangedPorts compares values, skips echo
 * replays and advances the frame count that times the echo window.
 */
#include "frame/Lv2PortLink.h"

#include "frame/Lv2Description.h"

#include <cmath>

Lv2PortLink::Lv2PortLink (std::vector<HostParameter*> adapters, double sampleRate) :
    count (adapters.size()),
    ports (std::make_unique<Port[]> (adapters.size())),
    echoWindow ((std::int64_t) std::ceil (juce::jmax (1.0, sampleRate) * echoWindowSeconds))
{
    for (size_t i = 0; i < count; ++i)
    {
        ports[i].adapter = adapters[i];

        // The float the description declares: a host that reads it back
        // holds exactly this value.
        if (adapters[i] != nullptr)
            ports[i].lastSeen = (float) Lv2Description::factoryDefault (*adapters[i]);
    }
}

void Lv2PortLink::connect (size_t index, const float* value) noexcept
{
    if (index < count)
        ports[index].value.store (value);
}

void Lv2PortLink::applyChangedPorts (int frames) noexcept
{
    const auto now = framesRun.load (std::memory_order_relaxed);

    for (size_t i = 0; i < count; ++i)
    {
        auto& port = ports[i];
        const auto* data = port.value.load (std::memory_order_relaxed);

        if (data == nullptr)
            continue;

        const auto value = *data;

        // Non-finite values are neither applied nor recorded as seen.
        if (! std::isfinite (value) || value == port.lastSeen.load (std::memory_order_relaxed))
            continue;

        port.lastSeen.store (value, std::memory_order_relaxed);

        // A gap port still tracks its last seen value but has nothing to apply to.
        if (port.adapter == nullptr)
            continue;

        // The window is open while echoUntil is at or after the frames already run; -1 closes it.
        if (port.echoUntil.load() >= now)
        {
            // The UI's own write coming back ends the wait; anything before
            // it is an earlier step of the same edit.
            if (value == port.echo.load())
                port.echoUntil.store (-1);

            continue;
        }

        const auto position = port.adapter->getNormalisableRange().convertTo0to1 (value);
        port.adapter->setValue (position);
    }

    // A negative frame count adds nothing, so the frame count never goes backwards.
    framesRun.store (now + juce::jmax (0, frames), std::memory_order_relaxed);
}

void Lv2PortLink::restored() noexcept
{
    for (size_t i = 0; i < count; ++i)
        if (const auto* data = ports[i].value.load())
            if (std::isfinite (*data))
                ports[i].lastSeen.store (*data);
}

void Lv2PortLink::expectEcho (size_t index, float value) noexcept
{
    // A port that already holds the value has nothing to echo.
    if (index >= count || ports[index].lastSeen.load (std::memory_order_relaxed) == value)
        return;

    ports[index].echo.store (value);
    // The window closes echoWindow frames after the frames run so far, as counted by
    // applyChangedPorts.
    ports[index].echoUntil.store (framesRun.load (std::memory_order_relaxed) + echoWindow);
}

float Lv2PortLink::pluginValue (size_t index) const noexcept
{
    auto* a = adapter (index);
    // An index past the end, or a gap with no adapter, reads as 0.
    return a != nullptr ? a->getNormalisableRange().convertFrom0to1 (a->getValue()) : 0.0f;
}
