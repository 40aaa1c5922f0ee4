#pragma once

#include "model/IconSource.h"
#include "model/UISource.h"
#include "model/XmlAble.h"
#include "params/ModulationTarget.h"
#include "params/ParamaterRecalculator.h"
#include "params/ParameterInteractionListener.h"
#include "params/ParameterOption.h"
#include "params/ParameterTextConverter.h"
#include "params/ParameterTextReader.h"

#include <array>
#include <atomic>

class ZELKHistory;

/** One adjustable quantity: a real value in a range, a linear 0..1 position,
    value text, options, listeners, a recalculator, undo recording and two XML
    forms (the generic element and the preset "parameter" element).

    Threads: the audio thread only reads getValue() (an atomic, never torn).
    Setters run the recalculator and listeners synchronously on the calling
    thread: the host's thread for automation, the message thread for editor,
    preset and undo changes (under the process lock, taken by the caller).

    A value change runs, in order: recalculator, modulation notification,
    undo recording, the asynchronous change message, then the synchronous
    listeners. Setting the stored value again does nothing at all.

    NaN never enters a parameter: setters ignore it, and values read from XML
    that are not finite leave the parameter as it is. */
class Parameter : public ModulationTarget,
                  public virtual XmlAble,
                  public virtual juce::ChangeListener,
                  public ParameterTextConverter,
                  public virtual IconSource,
                  public virtual UISource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (Parameter* parameter) = 0;
    };

    explicit Parameter (const juce::String& name);
    ~Parameter() override;

    static constexpr const char* xmlClassName = "Parameter";
    juce::String getXmlClassName() const override { return xmlClassName; }

    //==========================================================================
    juce::String getIconName() const override;

    void readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager) override;
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    juce::String getName() const override { return SimpleNamableObject::getName(); }
    using SimpleNamableObject::setName;
    void setName (const juce::String& newName) override { SimpleNamableObject::setName (newName); }

    /** Hook; the product hands each published parameter the frame's history. */
    virtual void setHistory (ZELKHistory*) {}
    virtual void rangeChanged() {}

    /** Display text of the current value (options first, then the converter). */
    virtual juce::String getValueText();

    /** The preset form: an element "parameter" with "name" (+ suffix), "value"
        and an empty "modulations" child. */
    virtual void writeParameterXml (juce::XmlElement& parent, int flags, const juce::String& suffix = {});
    virtual void readParameterXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager,
                                   const juce::String& suffix = {});
    virtual std::unique_ptr<juce::XmlElement> createParameterXml (const juce::String& suffix, int flags);

    /** Writes the value into either XML form ("value"); kinds that store
        another unit (the equaliser's frequency, in Hz) write it here. */
    virtual void writeStoredValue (juce::XmlElement& element) const;
    /** The real value an element of either form stores under `attribute`,
        or fallback; the counterpart of writeStoredValue(). */
    virtual double readStoredValue (const juce::XmlElement& element, juce::StringRef attribute, double fallback) const;

    /** The preset-form element for this parameter: parent itself, a child of a
        "parameters" element by exact name (nothing else there), or else a
        "parameter" child by name in any letter case. */
    const juce::XmlElement* findParameterElement (const juce::XmlElement& parent, const juce::String& suffix) const;

    /** Moves the normalised value to the gesture start + delta * step. */
    virtual void dragBy (double delta, double step);
    virtual void dragStarted() {}

    /** The parameter's standard control: a new ParameterSlider for it. */
    virtual std::unique_ptr<juce::Component> createSlider();
    std::unique_ptr<juce::Component> createComponent() override { return createSlider(); }

    juce::String valueToText (Parameter* parameter) override;
    juce::String nameToText (Parameter* parameter) override;

    virtual double getMinimum() const { return 0.0; }
    virtual double getMaximum() const { return 1.0; }
    virtual double getDefault() const { return 0.0; }

    /** Stores the value and its float copy; kinds derive more state here. */
    virtual void applyValue (double v);

    /** Appends an option; the parameter owns it. */
    virtual void addOption (ParameterOption* option);

    virtual ParameterTextReader* getTextReader() const { return textReader.get(); }
    virtual void setTextReader (ParameterTextReader* reader) { textReader = reader; }

    virtual double getGestureStartNormalised() const { return gestureStartNormalised; }
    virtual juce::int64 getSelectedTag() const { return selectedTag; }
    virtual void setSelectedTag (juce::int64 tag) { selectedTag = tag; }
    virtual ParamaterRecalculator* getRecalculator() const { return recalculator.get(); }

    virtual void setDescription (const juce::String& text) { description = text; }
    virtual juce::String getDescription() const { return description; }
    virtual void setDisplayName (const juce::String& text);
    /** The display name when set, else the name. */
    virtual juce::String getDisplayName() const;

    virtual bool offersOptionMenu() const { return optionMenuOn && ! options.isEmpty(); }
    virtual void setOffersOptionMenu (bool flag) { optionMenuOn = flag; }
    virtual double getRange() const { return getMaximum() - getMinimum(); }

    //==========================================================================
    double getValue() const noexcept { return value.load (std::memory_order_relaxed); }
    double getNormalisedValue() const;
    double getDefaultNormalisedValue() const;

    void setValue (double v, juce::UndoManager* undoManager = nullptr, const juce::String& description = {},
                   bool notifyModulation = true);
    void setNormalisedValue (juce::UndoManager* undoManager, bool notifyModulation, double x);

    /** Remembers the normalised value at the start of an editing gesture. */
    void beginChange();
    /** Records one undo step for the gesture, unless it ended where it began. */
    void recordChange (juce::UndoManager* undoManager, const juce::String& description);

    /** While one of these lives on a thread, value changes made on that
        thread post no change message (posting takes a lock and makes a
        system call): they only flag the parameter, and whoever owns a
        message-thread timer calls flushPendingChange() later. Host writes,
        which may arrive on the audio thread, run inside one. */
    struct ScopedDeferredNotifications
    {
        ScopedDeferredNotifications() noexcept;
        ~ScopedDeferredNotifications() noexcept;
        JUCE_DECLARE_NON_COPYABLE (ScopedDeferredNotifications)
    };

    /** Whether change messages are being deferred on the calling thread. */
    static bool areNotificationsDeferred() noexcept;

    /** Sends the change message a deferred change left behind, if any.
        Message thread. */
    void flushPendingChange();

    /** Synchronous listeners, called on the thread that changes the value
        (the audio thread for host automation). The list is a fixed set of
        slots, so the message thread may add and remove listeners while
        another thread walks it without either seeing a torn list; a
        listener removed that way may still hear the change under way, so
        it must outlive it (views listen to change messages instead). Adding
        the same listener twice calls it twice; removing takes every entry. */
    void addListener (Listener* l);
    void removeListener (Listener* l);
    static constexpr int maxListeners = 8;
    void addInteractionListener (ParameterInteractionListener* l) { interactionListeners.add (l); }
    const juce::Array<ParameterInteractionListener*>& getInteractionListeners() const noexcept
    {
        return interactionListeners;
    }

    void setRecalculator (ParamaterRecalculator* r) { recalculator = r; }
    void setTextConverter (ParameterTextConverter* converter);
    ParameterTextConverter* getTextConverter() const { return textConverter.get(); }

    void setIconName (const juce::String& name);
    const juce::String& getOwnIconName() const noexcept { return iconName; }

    void setDisplayOnly (bool flag);
    bool isDisplayOnly() const noexcept { return displayOnly; }

    bool isLocked() const noexcept { return locked; }
    bool drawsBarFromZero() const noexcept { return barFromZero; }

    const juce::OwnedArray<ParameterOption>& getOptions() const noexcept { return options; }
    void clearOptions() { options.clear(); }
    /** The first option whose value equals the value exactly, or whose
        non-zero tag equals the selected tag. */
    ParameterOption* findCurrentOption() const;
    /** Turns an icon name into the picture of a menu item; the editor's icon
        sheet provides it. Without one, items carry no picture. */
    using MenuIconProvider = std::function<std::unique_ptr<juce::Drawable> (const juce::String& iconName)>;

    /** One item per option (ids firstItemId + 1 + index), ticked when it is the
        current option; answers the next free id. */
    int addOptionsToMenu (juce::PopupMenu& menu, int firstItemId, const MenuIconProvider& icons = {}) const;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

protected:
    void setBarFromZero (bool flag) noexcept { barFromZero = flag; }
    bool isClampingToRange() const noexcept;

    /** While one lives on a thread, values that thread sets on `parameter`
        are stored as given, outside the range too (presets and undo restore
        exact values). Per thread, so a host write arriving meanwhile on
        another thread is still clamped. */
    struct ScopedUnclamped
    {
        explicit ScopedUnclamped (const Parameter& parameter) noexcept;
        ~ScopedUnclamped() noexcept;
        const Parameter* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedUnclamped)
    };

    /** Steps 2..9 of a value change, shared by every setter. */
    void storeValue (double v, juce::UndoManager* undoManager, const juce::String& description, bool notifyModulation);

    double valueToNormalised (double v) const;
    double normalisedToValue (double x) const { return getMinimum() + (getMaximum() - getMinimum()) * x; }

private:
    // Odd on purpose: the first assignment, whatever its value, is a change.
    std::atomic<double> value { 345236256.12325346 };
    std::atomic<bool> changePending { false };
    double gestureStartNormalised = 0.0;
    const bool clampToRange = true;
    bool locked = false;
    bool displayOnly = false;
    bool barFromZero = false;
    bool optionMenuOn = true;
    juce::int64 selectedTag = 0;
    juce::String iconName, displayName, description;
    juce::OwnedArray<ParameterOption> options;
    std::array<std::atomic<Listener*>, maxListeners> listeners {};
    juce::Array<ParameterInteractionListener*> interactionListeners;
    juce::WeakReference<ParamaterRecalculator> recalculator;
    juce::WeakReference<ParameterTextConverter> textConverter;
    juce::WeakReference<ParameterTextReader> textReader;

    friend class SimpleParameter;
    friend class UndoableParameterChange;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Parameter)
    JUCE_DECLARE_NON_COPYABLE (Parameter)
};
