// The strip's interactions: styles from the styles file, the linked
// bypass of the colouring (Alt), learning the makeup gain (Alt-drag on
// "makeup"), the attack and release texts and the gain-reduction meter.
#include "strip/CompStrip.h"

#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "model/OutsideText.h"
#include "model/ProductFolders.h"
#include "strip/CompressorTimeText.h"

#include <cmath>

namespace
{
// The query is created once, on first use, and reads the real-time modifier state; setAltKeyQuery
// can replace it for every later call in the process.
std::function<bool()>& altKeyQuery()
{
    static std::function<bool()> query = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); };
    return query;
}
} // namespace

//==============================================================================
void CompStrip::setAltKeyQuery (std::function<bool()> query)
{
    // An empty function is ignored, so the stored query is never empty and altKeyQuery()() can
    // always be called.
    if (query)
        altKeyQuery() = std::move (query);
}

void CompStrip::recalculate (Parameter* parameter)
{
    if (parameter == &colourSwitch && altKeyQuery()())
    {
        // Alt-click switches the colouring of every instance in the process.
        const auto value = colourSwitch.getValue();
        const auto instances = getRegisteredInstances();

        // The loop runs over a copy of the registry taken under its lock. The != check skips
        // strips that already have the value, so if setValue reaches their own recalculate while
        // Alt is still down, the spread stops once every strip agrees.
        for (int i = instances.size(); --i >= 0;)
            if (auto* other = instances[i]; other != this && other->colourSwitch.getValue() != value)
                other->colourSwitch.setValue (value);
    }
    else if (parameter == &style)
    {
        // The atomic load takes a snapshot of the table that stays alive for this call, even if
        // buildStyleOptions swaps in a new one at the same time.
        const auto table = std::atomic_load (&styleTable);
        // The choice's value is truncated to an int and used directly as the table index, because
        // buildStyleOptions tags each option with its array position.
        const auto index = (int) style.getValue();

        // An index the file has no entry for leaves the levels alone, and
        // so does a level the entry leaves out.
        if (table != nullptr && index >= 0 && index < (int) table->size())
        {
            const auto& entry = (*table)[(size_t) index];
            // A void var is a property missing from the style's JSON object, because getProperty
            // defaults to {}. In that case the parameter keeps its current value.
            const auto apply = [] (auto& p, const juce::var& level)
            {
                if (! level.isVoid())
                    p.setValue ((double) level);
            };
            apply (noise, entry.noise);
            apply (odd, entry.odd);
            apply (even, entry.even);
        }
    }

    // "order" is a host parameter: on the audio thread the message is left
    // to the meter timer.
    if (Parameter::areNotificationsDeferred())
        changePending = true;
    else
        sendChangeMessage();
}

// The parsed styles.json is returned only if the file exists and its top level is an array.
// Otherwise the result is a void var, which buildStyleOptions treats as having no styles.
juce::var CompStrip::loadStyles()
{
    const auto file = ProductFolders::getProductDataFolder().getChildFile ("styles.json");

    if (! file.existsAsFile())
        return {};

    auto parsed = OutsideText::parseJsonFile (file);
    return parsed.isArray() ? parsed : juce::var();
}

// The options are rebuilt from the file on every call. With no array, or an empty one, the choice
// is left with no options and false is returned, and the previously stored table is not replaced.
bool CompStrip::buildStyleOptions()
{
    const auto styles = loadStyles();
    style.clearOptions();

    auto* array = styles.getArray();

    if (array == nullptr || array->isEmpty())
        return false;

    auto table = std::make_shared<StyleTable>();

    for (int i = 0; i < array->size(); ++i)
    {
        const auto& entry = array->getReference (i);
        style.addOption (new ParameterOption (entry.getProperty ("name", {}).toString(), {}, i));
        // Each level stays a var, so a property missing from the file stays void: apply skips it
        // and matchStyleToLevels counts it as a match.
        table->push_back (
            { entry.getProperty ("noise", {}), entry.getProperty ("odd", {}), entry.getProperty ("even", {}) });
    }

    // The table is published atomically, so recalculate and matchStyleToLevels see either the old
    // table or the complete new one, never a half-built one.
    std::atomic_store (&styleTable, std::shared_ptr<const StyleTable> (std::move (table)));

    // The recalculator is attached only after the table is stored, so any style change from now on
    // finds its entries.
    style.setRecalculator (this);
    matchStyleToLevels();
    return true;
}

// The first entry whose given levels all equal the current noise, odd and even within 1e-9 becomes
// the selection. An entry with no levels matches anything. When nothing matches, the selection
// stays as it is.
void CompStrip::matchStyleToLevels()
{
    const auto table = std::atomic_load (&styleTable);

    if (table == nullptr)
        return;

    const auto same = [] (const DBParameter& p, const juce::var& level)
    { return level.isVoid() || std::abs (p.getValue() - (double) level) < 1.0e-9; };

    for (size_t i = 0; i < table->size(); ++i)
    {
        const auto& entry = (*table)[i];

        if (same (noise, entry.noise) && same (odd, entry.odd) && same (even, entry.even))
        {
            // The value is set only when it differs, so recalculate does not reapply levels that
            // already match.
            if ((int) style.getValue() != (int) i)
                style.setValue ((double) i);

            return;
        }
    }
}

// Each call reloads the styles file. The style row is added only when the file gave at least one
// style.
juce::Array<Parameter*> CompStrip::getPropertyParameters()
{
    auto rows = MultiFXChainElement::getPropertyParameters();

    if (buildStyleOptions())
        rows.add (&style);

    return rows;
}

juce::Array<Parameter*> CompStrip::getSkinParameters()
{
    auto all = getEditorParameters();

    for (auto* p : std::initializer_list<Parameter*> { &even, &odd, &noise, &preSat, &compSat, &postSat })
        all.add (p);

    for (auto* p : getPropertyParameters())
        all.addIfNotAlreadyThere (p);

    // Without a styles file the choice has no names, but its comp still
    // binds (and shows the number).
    all.addIfNotAlreadyThere (&style);
    return all;
}

//==============================================================================
void CompStrip::parameterMouseDown (Parameter* parameter, const juce::MouseEvent& event)
{
    // Alt-pressing on "makeup" starts a learn. Both stored peaks are reset to zero, so the
    // measurement covers only the time the button is held.
    if (parameter != &makeup || ! event.mods.isAltDown())
        return;

    auto* pairs = getStatePairs().getData();

    // The block may hold fewer pairs than the strip's state layout. In that case nothing is reset,
    // because the indices would be out of range.
    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    SharedPair::store (pairs[StripState::inputPeak], Pairs::zero());
    SharedPair::store (pairs[StripState::outputPeak], Pairs::zero());
}

// Releasing with Alt sets makeup to the input peak minus the output peak, in dB, on the louder
// output lane. For example, an input of 0.5 (-6.02 dB) and an output of 0.25 (-12.04 dB) learn
// 6.02 dB.
void CompStrip::parameterMouseUp (Parameter* parameter, const juce::MouseEvent& event)
{
    if (parameter != &makeup || ! event.mods.isAltDown())
        return;

    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    auto* pairs = getStatePairs().getData();
    const auto in = SharedPair::load (pairs[StripState::inputPeak]);
    const auto out = SharedPair::load (pairs[StripState::outputPeak]);

    if (in[Pairs::rightLane] == 0.0)
        return;

    auto db = [] (double x) { return 20.0 * std::log10 (x); };
    // The lane with the higher output level is chosen; a tie goes to the right lane.
    const int lane = db (out[Pairs::leftLane]) > db (out[Pairs::rightLane]) ? Pairs::leftLane : Pairs::rightLane;
    const auto learned = db (in[lane]) - db (out[lane]);

    // A zero peak gives an infinite log, and infinity minus infinity is NaN. In either case the
    // check leaves makeup untouched.
    if (std::isfinite (learned))
        makeup.setValue (learned);
}

// Only attack and release get text from here: the percentage text followed by the settle time at
// the current sampleRate. Any other parameter gets an empty string.
juce::String CompStrip::valueToText (Parameter* parameter)
{
    if (parameter == &attack)
        return CompressorTimeText::attack (attack.PercentageParameter::valueToText (&attack), attack.getValue(),
                                           sampleRate);

    if (parameter == &release)
        return CompressorTimeText::release (release.PercentageParameter::valueToText (&release), release.getValue(),
                                            sampleRate);

    return {};
}

// This timer delivers the change message that recalculate deferred, then updates the
// gain-reduction meter from the held state pair.
void CompStrip::timerCallback()
{
    if (changePending.exchange (false))
        sendChangeMessage();

    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    auto& held = getStatePairs().getData()[StripState::heldReduction];
    const auto h = SharedPair::load (held);
    // The held values are never above 0, because the update below clamps them at 0. The meter
    // shows the deeper lane as a positive number: a held (-3, -6) reads 6.
    const auto c = -juce::jmin (h[0], h[1]);

    // A deeper reduction than the meter shows restarts the fall at 0.1 per tick.
    if (reduction.getValue() < c)
        meterFallStep = 0.1;

    reduction.setValue (c);

    // The step goes onto the value the compressor holds now, so a new peak
    // written since the read above is not lost.
    const auto step = meterFallStep;
    SharedPair::update (held, [step] (double x, int) { return juce::jmin (0.0, x + step); });
    // The step doubles on every tick (0.1, 0.2, 0.4, ...), so the held value climbs back to 0
    // quickly. The cap stops the step from growing without bound while nothing new arrives.
    meterFallStep = juce::jmin (2.0 * meterFallStep, 1.0e6);
}
