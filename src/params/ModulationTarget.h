#pragma once

#include "model/XmlAble.h"
#include "params/ModulationInfo.h"
#include "params/ModulationNode.h"

#include <atomic>

class ModulationConnection;

/** The modulation side of every parameter: the connections that drive it
    (none in this product, which defines no source), the value copy that
    modulation starts from, and the "modulations" element written into every
    parameter element. */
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
    ~ModulationTarget() override = default;

    static constexpr const char* xmlClassName = "ModulationTarget";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** Appends the "modulations" child, one element per connection. */
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    /** Drops the current connections and connects what the "modulations"
        child names, which needs a context and providers; without them (always
        here) nothing is connected. */
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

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
    juce::Array<ModulationConnection*> modulations;
    juce::Array<Notified*> notifyList;
    std::atomic<float> modulationBase { 0.0f };
    juce::Range<float> amountRange { -1.0f, 1.0f };
    float depth = 1.0f;
    bool additive = true;
    bool additiveCompanion = true;
};
