#pragma once

#include "model/XmlAble.h"
#include "params/ModulationInfo.h"
#include "params/ModulationNode.h"

#include <atomic>

class ModulationConnection;
class ModulationSource;

/** The modulation side of every parameter: the connections that drive it,
    the value copy that modulation starts from, and the "modulations" element
    written into every parameter element.

    The context (ModulationInfo) comes from the owning element: the object
    holding the element's connections, the providers of existing sources and
    the factories of new ones. This product defines no source, so every
    target's context is empty, nothing connects, and every "modulations"
    element is written empty; the rules below still hold for any source that
    meets the ModulationSource and ModulationConnection contracts.

    Connections are changed on the message thread under the process lock
    (the element's block processing reads them). */
class ModulationTarget : public ModulationNode,
                         public virtual XmlAble,
                         public ModulationInfo
{
public:
    /** Told after every value change made with modulation notification. */
    class Notified
    {
    public:
        virtual ~Notified() = default;
        virtual void targetChanged (ModulationTarget* target) = 0;
    };

    ModulationTarget();
    ~ModulationTarget() override;

    static constexpr const char* xmlClassName = "ModulationTarget";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** Appends the "modulations" child: one element per connection, last first. */
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    /** Removes every connection (undoably with an edit history), then, given
        a context and at least one provider, connects what the "modulations"
        child names, last first: with flags 0 the source is looked up by its
        "sourceid", otherwise re-created from the child's "source" element.
        Without providers (always in this product) nothing is connected. */
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** Whether the context allows source to drive this target; false
        without a context. */
    virtual bool canAcceptSource (ModulationSource* source);
    /** With all: whether every source is accepted; otherwise whether one is.
        An empty list answers all. */
    virtual bool canAcceptSources (const juce::Array<ModulationSource*>& sources, bool all);

    /** Connects source at index: asks the source for a connection and, when
        the context allows the pair, moves it into the context's list
        (undoably when undoManager is an edit history). A source that makes no
        connection gets the undo manager's current transaction undone.
        Answers whether a connection was made; a pair already connected at
        that index, or no context, makes none. Hold the process lock. */
    bool addModulation (ModulationSource* source, int index, juce::UndoManager* undoManager);

    /** The context's connection from source to this target at index (any
        index for -1), searched last first; null when there is none. */
    ModulationConnection* findConnection (ModulationSource* source, int index) const;

    /** Removes every connection: into the history's trash when undoManager is
        an edit history, else deleting them. Hold the process lock. */
    void removeAllModulations (juce::UndoManager* undoManager);

    const juce::Array<ModulationConnection*>& getModulations() const noexcept { return modulations; }

    void addToNotifyList (Notified* n) { notifyList.addIfNotAlreadyThere (n); }
    void removeFromNotifyList (Notified* n) { notifyList.removeAllInstancesOf (n); }

    float getModulationBase() const noexcept { return modulationBase.load (std::memory_order_relaxed); }
    float getDepth() const noexcept { return depth; }
    bool isAdditive() const noexcept { return additive; }
    juce::Range<float> getAmountRange() const noexcept { return amountRange; }

protected:
    void setModulationBase (float v) noexcept { modulationBase.store (v, std::memory_order_relaxed); }
    void setModulationModes (bool isAdditive, bool companion) noexcept
    {
        additive = isAdditive;
        additiveCompanion = companion;
    }

    /** Tells the notify list, last first. */
    void notifyModulations();

private:
    // Connections report their moves in and out of a (non-trash) list here.
    friend class ModulationConnection;
    void attachConnection (ModulationConnection* connection) { modulations.addIfNotAlreadyThere (connection); }
    void detachConnection (ModulationConnection* connection) { modulations.removeAllInstancesOf (connection); }

    ModulationSource* findStoredSource (const juce::XmlElement& stored, int flags) const;

    juce::Array<ModulationConnection*> modulations;
    juce::Array<Notified*> notifyList;
    std::atomic<float> modulationBase { 0.0f };
    juce::Range<float> amountRange { -1.0f, 1.0f };
    float depth = 1.0f;
    bool additive = true;
    bool additiveCompanion = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationTarget)
};
