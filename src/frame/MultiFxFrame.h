#pragma once

#include "frame/BypassDelay.h"
#include "frame/ZELKFrame.h"
#include "params/HostEditLink.h"
#include "params/OnOffParameter.h"

class HostParameter;

/** The concrete processor: the block road into the product's effect
    element, the latency it reports, and a bypass that stays aligned with
    that latency.

    Block road (audio thread)
    -------------------------
    - bypassed, "compensate" off: return at once; no lock, no sample touched.
    - bypassed, "compensate" on: under the process lock, the first two
      channels run through bypassDelay, so they leave exactly as late as the
      host was told (nothing happens while the latency is 0).
    - processing: under the process lock, "compensate" on primes bypassDelay
      with the input (the buffer is not changed); then the element processes
      the buffer with flush-to-zero and denormals-are-zero set, and the
      caller's floating-point mode is restored afterwards.
    There is no cross-fade: a change of the bypass switch takes effect at
    the next block.

    Nothing on this road allocates: the rings change size only in
    setLatency(), on the caller's thread, swapped in under the process lock.

    prepareToPlay and setNonRealtime hold the process lock while they reach
    the element, so the latency reports they cause from inside the
    element's oversampler locks take the locks in the one order.

    Telling the host
    ----------------
    Each host parameter's adapter keeps the value the host is known to hold
    (HostParameter). On the message thread (the flush on the shared 40 ms beat) the frame
    compares it with the parameter and announces what the host does not
    know, without gestures: always under LV2, whose hosts learn values only
    from the plug-in (once the instance is prepared, so the wrapper is
    listening; after a restore every value again), and in every format when
    "tell the host about edits" is on. With that setting on, editor gestures
    also reach the host as begin-gesture, values, end-gesture (HostEditLink).
    Host writes set what the host knows, so they are never sent back; the
    audio thread announces nothing. */
class MultiFxFrame : public ZELKFrame,
                     public HostEditLink
{
public:
    MultiFxFrame();
    ~MultiFxFrame() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ZELKFrame::processBlock;

    /** Forwarded to the element, which picks its offline or real-time
        oversampler; the framework's own flag is left alone. */
    void setNonRealtime (bool isNonRealtime) noexcept override;

    /** Keeps a weak reference for the audio thread and labels "compensate". */
    void attach (Product& newProduct) override;

    /** Reports the latency to the host and, when the length changes,
        replaces the bypass rings with silent ones (allocated outside the
        process lock, swapped in under it). Any thread: it never waits for
        the process lock (see resizeBypassRings). */
    void setLatency (int samples) override;

    /** Also swaps in bypass rings that setLatency could not. */
    void flushDeferredNotifications() override;

    /** Also forgets what an LV2 host knows, so every value is announced. */
    void setStateFromXml (const juce::XmlElement& xml) override;

    OnOffParameter& getCompensate() noexcept { return compensate; }
    OnOffParameter& getTellHost() noexcept { return tellHost; }
    /** "compensate" and "tellhost", in the product's settings rows. */
    juce::Array<::Parameter*> getSettingsParameters() override { return { &compensate, &tellHost }; }
    /** "tellhost" travels with the product's other settings. */
    juce::Array<::Parameter*> getKeptSettingsParameters() override { return { &tellHost }; }

    /** Takes every host parameter's current position as the one a fresh
        instance starts from (createPluginFilter, once all is built). */
    void rememberStartValues();

    /** Takes every host parameter's current position as the factory one. */
    void factoryValuesReached() override;

    /** Announces to the host what it does not know (see above). Message
        thread; the flush calls it. */
    void announceChangesToHost();

    // HostEditLink: the editor's gestures, told to the host when
    // "tell the host about edits" is on. Message thread.
    void editGestureBegan (::Parameter& parameter) override;
    void editGestureChanged (::Parameter& parameter) override;
    void editGestureEnded (::Parameter& parameter) override;
    const BypassDelay& getBypassDelay() const noexcept { return bypassDelay; }

private:
    /** Brings the rings to ringLength; false when the process lock was busy
        and the resize was left to the next flush. */
    bool resizeBypassRings (bool mayWait);

    HostParameter* adapterFor (const ::Parameter& parameter) const;

    OnOffParameter compensate { "compensate", true };
    OnOffParameter tellHost { "tellhost", false };
    std::atomic<bool> prepared { false };
    bool factoryValuesTaken = false;
    // Host indices with an editor gesture open, and those of them whose
    // begin-gesture has gone to the host (message thread only).
    juce::Array<int> openGestures, begunGestures;
    std::atomic<int> ringLength { 0 };
    std::atomic<bool> ringResizePending { false };
    // Guards the rings' length between setters on different threads; the
    // audio thread never takes it (it holds the process lock instead).
    juce::CriticalSection ringLock;
    // Serialises latency reports from different threads (see setLatency).
    juce::CriticalSection latencyLock;
    juce::WeakReference<Product> productRef;
    BypassDelay bypassDelay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiFxFrame)
    JUCE_DECLARE_NON_COPYABLE (MultiFxFrame)
};
