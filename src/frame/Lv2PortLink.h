#pragma once

#include "frame/HostParameter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The control input ports of one LV2 instance and the plug-in's values:
    one truth, and no value moving backwards.

    - A port is applied when its value differs from the value last seen on
      it: one host write per changed port per block, through the adapter
      (HostParameter::setValue, the path every host write takes). Before
      the first block the last seen value is the description's default, so
      a fresh instance whose user saved a default state keeps that state
      while the host's ports still hold the defaults.
    - A state restore takes the values the ports hold at that moment as the
      last seen ones: a restored state is never overwritten by ports that
      still hold older values (the description's defaults, or a session
      saved before the ports existed), while a host's write after the
      restore (its own port values of the same state, automation) applies
      as ever.
    - A plug-in cannot write its own input ports: its own changes go to the
      host through its UI, which writes the port and tells the link
      (expectEcho). Until that value comes back on the port, or half a
      second of audio has passed, the port's other values are the host
      replaying earlier writes of the same edit and are not applied, so a
      drag never jumps back to one of its earlier steps.

    The audio thread calls applyChangedPorts() before each block; nothing
    there allocates or locks. The other calls are for the host's threads. */
class Lv2PortLink
{
public:
    Lv2PortLink (std::vector<HostParameter*> adaptersInHostOrder, double sampleRate);

    size_t size() const noexcept { return count; }

    /** The host connects a port's value (null disconnects it). */
    void connect (size_t index, const float* value) noexcept;

    /** Audio thread: applies every port whose value changed; frames is the
        length of the block about to run. */
    void applyChangedPorts (int frames) noexcept;

    /** A restore replaced the plug-in's values: see above. Not while the
        audio thread runs a block (LV2 restores in the instantiation
        class). */
    void restored() noexcept;

    /** The UI wrote the plug-in's own value to a port. */
    void expectEcho (size_t index, float value) noexcept;

    /** The plug-in's value for a port, in the port's real units. */
    float pluginValue (size_t index) const noexcept;

    HostParameter* adapter (size_t index) const noexcept { return index < count ? ports[index].adapter : nullptr; }

    /** How long the UI's write of a value keeps earlier values of the same
        port from being applied, in seconds of audio. */
    static constexpr double echoWindowSeconds = 0.5;

private:
    struct Port
    {
        HostParameter* adapter = nullptr;
        std::atomic<const float*> value { nullptr };
        std::atomic<float> lastSeen { 0.0f };
        std::atomic<float> echo { 0.0f };
        std::atomic<std::int64_t> echoUntil { -1 };
    };

    const size_t count;
    std::unique_ptr<Port[]> ports;
    const std::int64_t echoWindow;
    std::atomic<std::int64_t> framesRun { 0 };
};
