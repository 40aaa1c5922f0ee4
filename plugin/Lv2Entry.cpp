// The LV2 binary: the plug-in as LV2 hosts on Linux read it. Every
// parameter is a control input port (the form every LV2 host reads,
// automates and saves), the state is the plug-in's state document, the
// factory presets are the bundle's presets, and the editor is an X11 UI
// with instance access. The rules between the ports and the plug-in's own
// values are Lv2PortLink's; the ports themselves are Lv2Description's, which
// also writes the bundle's files.
//
// Threads: while no UI is open, the framework's message loop runs on a
// thread of the library's own; while a UI is open, the host's UI thread
// drives it through the idle interface. When the last instance and UI are
// gone, both are stopped and the framework is shut down before the host's
// call returns, so the host may unload the library at once.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "frame/HostParameter.h"
#include "frame/Lv2Description.h"
#include "frame/Lv2PortLink.h"
#include "frame/MessageThreadHold.h"
#include "frame/ZELKFrame.h"
#include "model/LockOrder.h"
#include "model/OutsideText.h"
#include "model/ZELKHistory.h"
#include "product/PresetListBase.h"
#include "product/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <mutex>

//==============================================================================
// Two bundles of the plug-in may be installed (a build in ~/.lv2 and the
// package in /usr/lib/lv2), and a host may then take the instance from one
// copy of this library and the UI from the other. So the UI entry points
// only reach through these interfaces: their virtual calls run the code,
// and the framework, of the copy that made the instance, and the other
// copy starts nothing of its own. Their layout must stay as it is.
//
// They are not in the anonymous namespace on purpose: for types of internal
// linkage the compiler knows every class derived from them and may call
// this copy's implementation directly, which is exactly what must not
// happen.
namespace torvik_lv2
{

/** A UI, as the descriptor's functions see it. */
struct UiAccess
{
    virtual ~UiAccess() = default;
    virtual void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer) = 0;
    virtual int idle() = 0;
    virtual int hostResize (int width, int height) = 0;
    virtual uint32_t getOptions (LV2_Options_Option* options) = 0;
    virtual uint32_t setOptions (const LV2_Options_Option* options) = 0;
};

/** The instance, as a UI reaches it through instance access. */
struct InstanceAccess
{
    virtual ~InstanceAccess() = default;
    /** Null when the UI cannot be made. */
    virtual UiAccess* makeUi (LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features) = 0;
};
} // namespace torvik_lv2

namespace
{
using namespace Lv2Description;
using torvik_lv2::InstanceAccess;
using torvik_lv2::UiAccess;

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return (*f)->data;

    return nullptr;
}

/** An integer or float option's value, if the host gave it. */
std::optional<double> numericOption (const LV2_Options_Option* options, const LV2_URID_Map& map, const char* key)
{
    if (options == nullptr)
        return std::nullopt;

    const auto keyUrid = map.map (map.handle, key);
    const auto intUrid = map.map (map.handle, LV2_ATOM__Int);
    const auto longUrid = map.map (map.handle, LV2_ATOM__Long);
    const auto floatUrid = map.map (map.handle, LV2_ATOM__Float);
    const auto doubleUrid = map.map (map.handle, LV2_ATOM__Double);

    for (auto* o = options; o->key != 0 || o->value != nullptr; ++o)
    {
        if (o->key != keyUrid || o->value == nullptr)
            continue;

        if (o->type == intUrid && o->size == sizeof (int32_t))
            return (double) juce::readUnaligned<int32_t> (o->value);
        if (o->type == longUrid && o->size == sizeof (int64_t))
            return (double) juce::readUnaligned<int64_t> (o->value);
        if (o->type == floatUrid && o->size == sizeof (float))
            return (double) juce::readUnaligned<float> (o->value);
        if (o->type == doubleUrid && o->size == sizeof (double))
            return juce::readUnaligned<double> (o->value);
    }

    return std::nullopt;
}

/** One instance: the processor, its ports and its state. */
class Instance : public InstanceAccess
{
public:
    Instance (double rate, int maxBlock, const LV2_URID_Map& m) :
        map (m),
        sampleRate (rate),
        maximumBlock (juce::jlimit (32, 16384, maxBlock)),
        processor (makeProcessor()),
        link (adaptersInHostOrder (*processor), rate),
        trailing (trailingPorts ((int) link.size())),
        stateKeyUrid (urid (stateKey())),
        presetKeyUrid (urid (presetKey())),
        presetFileKeyUrid (urid (presetFileKey())),
        programKeyUrid (urid (programKey())),
        stringUrid (urid (LV2_ATOM__String)),
        intUrid (urid (LV2_ATOM__Int))
    {
        processor->setPlayConfigDetails ((int) numAudioChannels, (int) numAudioChannels, sampleRate, maximumBlock);
        processor->prepareToPlay (sampleRate, maximumBlock);
        scratch.setSize ((int) numAudioChannels, maximumBlock);
        scratch.clear();
        midi.ensureSize (16);
    }

    ~Instance() override
    {
        // Nothing of this instance may run on the message thread while it
        // goes (a preset load it asked for, a timer of the processor).
        MessageThreadHold hold;
        hold.holdMessageThread();
        presetLoader.cancel();
        processor->releaseResources();
        processor.reset();
    }

    UiAccess* makeUi (LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                      const LV2_Feature* const* features) override;

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    Lv2PortLink& getLink() noexcept { return link; }

    void connect (uint32_t port, void* data) noexcept
    {
        if (port < firstControlPort)
        {
            if (port < firstAudioOutput)
                inputs[port - firstAudioInput] = static_cast<const float*> (data);
            else
                outputs[port - firstAudioOutput] = static_cast<float*> (data);
        }
        else if (port < trailing.enabled)
            link.connect (port - firstControlPort, static_cast<const float*> (data));
        else if (port == trailing.enabled)
            enabled = static_cast<const float*> (data);
        else if (port == trailing.freeWheeling)
            freeWheeling = static_cast<const float*> (data);
        else if (port == trailing.latency)
            latency = static_cast<float*> (data);
    }

    void run (uint32_t frames) noexcept
    {
        link.applyChangedPorts ((int) frames);

        if (auto* bypass = processor->getBypassParameter())
            bypass->setValue (enabled == nullptr || *enabled > 0.5f ? 0.0f : 1.0f);

        if (const auto offline = freeWheeling != nullptr && *freeWheeling > 0.5f; offline != wasFreeWheeling)
        {
            wasFreeWheeling = offline;
            processor->setNonRealtime (offline);
        }

        {
            const juce::ScopedLock lock (processor->getCallbackLock());

            for (uint32_t done = 0; done < frames;)
            {
                const auto n = (int) juce::jmin ((uint32_t) maximumBlock, frames - done);

                if (processor->isSuspended())
                {
                    for (auto* out : outputs)
                        if (out != nullptr)
                            std::fill (out + done, out + done + n, 0.0f);
                }
                else
                {
                    // Hosts may hand the same buffer in and out: the block
                    // is processed in a buffer of the instance's own.
                    for (int c = 0; c < (int) numAudioChannels; ++c)
                    {
                        if (inputs[(size_t) c] != nullptr)
                            scratch.copyFrom (c, 0, inputs[(size_t) c] + done, n);
                        else
                            scratch.clear (c, 0, n);
                    }

                    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), (int) numAudioChannels, n);
                    midi.clear();
                    processor->processBlock (block, midi);

                    for (int c = 0; c < (int) numAudioChannels; ++c)
                        if (auto* out = outputs[(size_t) c])
                            std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, out + done);
                }

                done += (uint32_t) n;
            }
        }

        if (latency != nullptr)
            *latency = (float) processor->getLatencySamples();
    }

    LV2_State_Status store (LV2_State_Store_Function storeFn, LV2_State_Handle handle)
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        const auto text = block.toBase64Encoding();
        return storeFn (handle, stateKeyUrid, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringUrid,
                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }

    LV2_State_Status retrieve (LV2_State_Retrieve_Function retrieveFn, LV2_State_Handle handle)
    {
        const auto text = [&] (LV2_URID key) -> std::optional<juce::String>
        {
            size_t size = 0;
            uint32_t type = 0, flags = 0;
            const auto* data = static_cast<const char*> (retrieveFn (handle, key, &size, &type, &flags));

            if (data == nullptr)
                return std::nullopt;

            // Up to the first terminator, whatever the host says the size is.
            return juce::String::fromUTF8 (data, (int) strnlen (data, size));
        };

        if (const auto preset = text (presetKeyUrid))
        {
            presetLoader.load (text (presetFileKeyUrid).value_or (juce::String()), *preset);
            link.restored();
            return LV2_STATE_SUCCESS;
        }

        if (const auto state = text (stateKeyUrid))
        {
            juce::MemoryBlock block;

            if (! block.fromBase64Encoding (*state))
                return LV2_STATE_ERR_UNKNOWN;

            processor->setStateInformation (block.getData(), (int) block.getSize());
            link.restored();
            return LV2_STATE_SUCCESS;
        }

        // The single program that bundles before the ports offered.
        size_t size = 0;
        uint32_t type = 0, flags = 0;

        if (const auto* data = retrieveFn (handle, programKeyUrid, &size, &type, &flags);
            data != nullptr && type == intUrid && size == sizeof (int32_t))
        {
            processor->setCurrentProgram (juce::readUnaligned<int32_t> (data));
            return LV2_STATE_SUCCESS;
        }

        return LV2_STATE_ERR_NO_PROPERTY;
    }

private:
    LV2_URID urid (const juce::String& uri) const { return map.map (map.handle, uri.toRawUTF8()); }

    /** Loads a factory preset of the bundle on the message thread, as the
        plug-in's own menu does (one undoable step). The preset's file in the
        factory folder is preferred, so the face shows it as the current
        preset; its document, carried by the bundle, serves where that file
        is missing. */
    class PresetLoader : private juce::AsyncUpdater
    {
    public:
        explicit PresetLoader (Instance& i) : owner (i) {}
        ~PresetLoader() override { cancelPendingUpdate(); }

        void load (const juce::String& relativePath, const juce::String& document)
        {
            {
                const juce::SpinLock::ScopedLockType sl (lock);
                pendingPath = relativePath;
                pendingDocument = document;
            }

            triggerAsyncUpdate();
        }

        void cancel() { cancelPendingUpdate(); }

    private:
        void handleAsyncUpdate() override
        {
            juce::String path, document;
            {
                const juce::SpinLock::ScopedLockType sl (lock);
                std::swap (path, pendingPath);
                std::swap (document, pendingDocument);
            }

            auto* frame = dynamic_cast<ZELKFrame*> (owner.processor.get());
            auto* product = frame != nullptr ? frame->getProduct() : nullptr;
            auto* list = product != nullptr ? product->getPresetList() : nullptr;

            if (list == nullptr)
                return;

            std::unique_ptr<Preset> preset;
            const auto folder = list->getFactoryFolder();
            const auto file = folder.getChildFile (path);

            // Only a file inside the factory folder: the path comes from
            // whatever state the host hands over.
            if (path.isNotEmpty() && ! path.contains ("..") && ! juce::File::isAbsolutePath (path) &&
                file.isAChildOf (folder) && list->isPresetFile (file))
                preset = list->createPresetFromFile (file);
            else if (auto xml = OutsideText::parseXml (document.toRawUTF8(), document.getNumBytesAsUTF8()))
                preset = list->createPresetFromXml (*xml);

            if (preset == nullptr)
                return;

            auto& history = frame->getHistory();
            history.beginNewTransaction ("change preset");
            const ScopedStateLock state (frame->getStateLock());
            const ScopedProcessLock process (frame->getProcessLock());
            list->loadPreset (std::move (preset), &history);
        }

        Instance& owner;
        juce::SpinLock lock;
        juce::String pendingPath, pendingDocument;
    };

    // The framework stays up, and its message loop runs, while any instance
    // or UI of the library lives (see the top of this file).
    juce::ScopedJuceInitialiser_GUI framework;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;

    const LV2_URID_Map map;
    const double sampleRate;
    const int maximumBlock;
    std::unique_ptr<juce::AudioProcessor> processor;
    Lv2PortLink link;
    const TrailingPorts trailing;
    const LV2_URID stateKeyUrid, presetKeyUrid, presetFileKeyUrid, programKeyUrid, stringUrid, intUrid;

    std::array<const float*, numAudioChannels> inputs {};
    std::array<float*, numAudioChannels> outputs {};
    const float* enabled = nullptr;
    const float* freeWheeling = nullptr;
    float* latency = nullptr;
    bool wasFreeWheeling = false;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    PresetLoader presetLoader { *this };

    JUCE_DECLARE_NON_COPYABLE (Instance)
};

//==============================================================================
/** The editor in the host's window. The plug-in's own changes reach the
    host as port writes (with touches around them when the user asked the
    plug-in to tell the host about edits); the host's port events only keep
    track of what the host holds: the processor already applied them. */
/** Keeps the host's UI thread driving the message loop for as long as a UI
    lives: a first base, so it goes last, after the editor and the window. */
struct HostDrivenLoop
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
};

class Ui : private HostDrivenLoop,
           public UiAccess,
           private juce::Component,
           private juce::ComponentListener,
           private juce::AudioProcessorListener
{
public:
    Ui (Instance& i, LV2UI_Write_Function write, LV2UI_Controller c, LV2UI_Widget* widget, LV2UI_Widget parent,
        const LV2_URID_Map* m, const LV2UI_Resize* resize, const LV2UI_Touch* t, std::optional<float> scale) :
        instance (i),
        writeFunction (write),
        controller (c),
        map (m),
        resizeFeature (resize),
        touchFeature (t),
        scaleFactor (scale),
        hostValues (instance.getLink().size(), std::numeric_limits<float>::quiet_NaN()),
        editor (instance.getProcessor().createEditorIfNeeded())
    {
        instance.getProcessor().addListener (this);

        if (editor == nullptr)
            return;

        setOpaque (true);
        addAndMakeVisible (*editor);
        const auto bounds = childArea();
        setSize (bounds.getWidth(), bounds.getHeight());
        setVisible (false);
        addToDesktop (0, parent);
        editor->addComponentListener (this);
        *widget = getWindowHandle();
        setVisible (true);
        editor->setScaleFactor (scaleFactor.value_or (1.0f));
        requestResize();
    }

    ~Ui() override
    {
        instance.getProcessor().removeListener (this);

        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            instance.getProcessor().editorBeingDeleted (editor.get());
            removeChildComponent (editor.get());
            editor.reset();
        }

        removeFromDesktop();
    }

    bool hasEditor() const noexcept { return editor != nullptr; }

    /** The host tells what a port holds: at the start every port's value,
        then every change. A port whose first value differs from the
        plug-in's gets the plug-in's value: the editor opens onto an
        instance whose values the host may never have heard of. */
    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer) override
    {
        if (format != 0 || size != sizeof (float) || buffer == nullptr || port < firstControlPort)
            return;

        const auto index = (size_t) (port - firstControlPort);

        if (index >= hostValues.size())
            return;

        const auto value = juce::readUnaligned<float> (buffer);
        const auto first = std::isnan (hostValues[index]);
        hostValues[index] = value;

        if (first && instance.getLink().pluginValue (index) != value)
            writePort (index, instance.getLink().pluginValue (index));
    }

    int hostResize (int width, int height) override
    {
        const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);
        setSize (width, height);
        return 0;
    }

    int idle() override
    {
        eventLoop->processPendingEvents();
        return 0;
    }

    uint32_t getOptions (LV2_Options_Option* options) override
    {
        const auto scaleUrid = map->map (map->handle, LV2_UI__scaleFactor);
        const auto floatUrid = map->map (map->handle, LV2_ATOM__Float);

        for (auto* o = options; o != nullptr && o->key != 0; ++o)
            if (o->context == LV2_OPTIONS_INSTANCE && o->subject == 0 && o->key == scaleUrid && scaleFactor)
            {
                o->type = floatUrid;
                o->size = sizeof (float);
                o->value = &*scaleFactor;
            }

        return LV2_OPTIONS_SUCCESS;
    }

    uint32_t setOptions (const LV2_Options_Option* options) override
    {
        const auto scaleUrid = map->map (map->handle, LV2_UI__scaleFactor);
        const auto floatUrid = map->map (map->handle, LV2_ATOM__Float);

        for (auto* o = options; o != nullptr && o->key != 0; ++o)
            if (o->context == LV2_OPTIONS_INSTANCE && o->subject == 0 && o->key == scaleUrid && o->type == floatUrid &&
                o->size == sizeof (float) && editor != nullptr)
            {
                scaleFactor = juce::readUnaligned<float> (o->value);
                editor->setScaleFactor (*scaleFactor);
                requestResize();
            }

        return LV2_OPTIONS_SUCCESS;
    }

private:
    juce::Rectangle<int> childArea() const
    {
        return editor != nullptr ? getLocalArea (editor.get(), editor->getLocalBounds()) : juce::Rectangle<int>();
    }

    void resized() override
    {
        const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);

        if (editor != nullptr)
        {
            const auto area = editor->getLocalArea (this, getLocalBounds());
            editor->setBoundsConstrained ({ area.getWidth(), area.getHeight() });
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (! hostRequestedResize && wasResized)
            requestResize();
    }

    void requestResize()
    {
        if (editor == nullptr)
            return;

        const auto bounds = childArea();

        if (resizeFeature != nullptr && resizeFeature->ui_resize != nullptr)
            resizeFeature->ui_resize (resizeFeature->handle, bounds.getWidth(), bounds.getHeight());

        setSize (bounds.getWidth(), bounds.getHeight());
        repaint();
    }

    /** The control port index of a processor parameter index, if any. */
    std::optional<size_t> portOf (int parameterIndex) const
    {
        if (auto* adapter = dynamic_cast<HostParameter*> (instance.getProcessor().getParameters()[parameterIndex]))
            if ((size_t) adapter->getHostIndex() < hostValues.size())
                return (size_t) adapter->getHostIndex();

        return std::nullopt;
    }

    void writePort (size_t index, float value)
    {
        hostValues[index] = value;
        instance.getLink().expectEcho (index, value);
        writeFunction (controller, firstControlPort + (uint32_t) index, sizeof (float), 0, &value);
    }

    // The processor tells its own changes on the message thread, which is
    // this UI's thread while the UI is open.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;

        if (const auto port = portOf (parameterIndex))
        {
            const auto value = instance.getLink().pluginValue (*port);

            if (value != hostValues[*port])
                writePort (*port, value);
        }
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override
    {
        touch (parameterIndex, true);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override
    {
        touch (parameterIndex, false);
    }

    void touch (int parameterIndex, bool grabbed)
    {
        if (touchFeature == nullptr || touchFeature->touch == nullptr ||
            ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        if (const auto port = portOf (parameterIndex))
            touchFeature->touch (touchFeature->handle, firstControlPort + (uint32_t) *port, grabbed);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    Instance& instance;
    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2_URID_Map* map;
    const LV2UI_Resize* resizeFeature;
    const LV2UI_Touch* touchFeature;
    std::optional<float> scaleFactor;
    // What the host holds on each control port, as far as this UI knows.
    std::vector<float> hostValues;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool hostRequestedResize = false;

    JUCE_DECLARE_NON_COPYABLE (Ui)
};

//==============================================================================
LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));

    if (map == nullptr || ! (rate > 0.0))
        return nullptr;

    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    auto block = numericOption (options, *map, LV2_BUF_SIZE__maxBlockLength);

    if (! block)
        block = numericOption (options, *map, LV2_BUF_SIZE__nominalBlockLength);

    return static_cast<InstanceAccess*> (new Instance (rate, block ? (int) *block : 4096, *map));
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state {
        [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
        { return static_cast<Instance*> (static_cast<InstanceAccess*> (h))->store (store, handle); },
        [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
            const LV2_Feature* const*)
        { return static_cast<Instance*> (static_cast<InstanceAccess*> (h))->retrieve (retrieve, handle); }
    };

    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

UiAccess* Instance::makeUi (LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    // The host's UI thread drives the message loop from here on.
    const juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;

    auto parent = const_cast<void*> (featureData (features, LV2_UI__parent));
    const auto* uiMap = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));

    if (parent == nullptr || uiMap == nullptr || write == nullptr || widget == nullptr)
        return nullptr;

    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    const auto scale = numericOption (options, *uiMap, LV2_UI__scaleFactor);

    auto ui = std::make_unique<Ui> (*this, write, controller, widget, parent, uiMap,
                                    static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize)),
                                    static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch)),
                                    scale ? std::optional<float> ((float) *scale) : std::nullopt);

    return ui->hasEditor() ? ui.release() : nullptr;
}

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle h) { return static_cast<UiAccess*> (h)->idle(); } };
    static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle h, int width, int height)
                                       { return static_cast<UiAccess*> (h)->hostResize (width, height); } };
    static const LV2_Options_Interface options { [] (LV2_Handle h, LV2_Options_Option* o)
                                                 { return static_cast<UiAccess*> (h)->getOptions (o); },
                                                 [] (LV2_Handle h, const LV2_Options_Option* o)
                                                 { return static_cast<UiAccess*> (h)->setOptions (o); } };

    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
        return &options;

    return nullptr;
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    auto* instance = static_cast<InstanceAccess*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
    return instance != nullptr ? instance->makeUi (write, controller, widget, features) : nullptr;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const auto uri = pluginUri().toStdString();
    static const LV2_Descriptor descriptor {
        uri.c_str(),
        instantiate,
        [] (LV2_Handle h, uint32_t port, void* data)
        { static_cast<Instance*> (static_cast<InstanceAccess*> (h))->connect (port, data); },
        [] (LV2_Handle) {},
        [] (LV2_Handle h, uint32_t frames) { static_cast<Instance*> (static_cast<InstanceAccess*> (h))->run (frames); },
        [] (LV2_Handle) {},
        [] (LV2_Handle h) { delete static_cast<Instance*> (static_cast<InstanceAccess*> (h)); },
        extensionData
    };

    return index == 0 ? &descriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const auto uri = uiUri().toStdString();
    static const LV2UI_Descriptor descriptor {
        uri.c_str(), instantiateUi, [] (LV2UI_Handle h) { delete static_cast<UiAccess*> (h); },
        [] (LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        { static_cast<UiAccess*> (h)->portEvent (port, size, format, buffer); },
        uiExtensionData
    };

    return index == 0 ? &descriptor : nullptr;
}
