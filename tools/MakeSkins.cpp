// Draws TORVIK's own skins and writes them as skin folders (run by the build;
// the pictures are not kept in the repository):
//
//     build/tools/torvik_make_skins <translation table> <skins folder>
//
// Each skin gets "skin.zelkskin", "background.jpg" and one picture strip per
// comp. Every parameter the strip's editor shows has one comp, named after
// the parameter; its title and help text come from the translation table
// (sections "CompStripTitle" and "CompStrip"). Scale legends printed around
// the knobs are the parameters' own value texts, so they always agree with
// what the readouts and the host show.
//
// The drawing is plain JUCE graphics on software images and the JPEGs are
// written by JUCE's own writer, so the same sources give the same files.
#include "editor/LevelMeterView.h"
#include "look/Contrast.h"
#include "model/ProductFolders.h"
#include "skins/ZELKSkin.h"
#include "strip/CompStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Knob frames: enough for a smooth pointer, cross-faded in between. */
constexpr int knobFrames = 97;
/** Gain-reduction meter frames: one per quarter decibel over 12 dB. */
constexpr int meterFrames = 49;
/** The knob's travel: from 7:30 to 4:30 o'clock. */
constexpr float travelStart = -0.75f * pi, travelEnd = 0.75f * pi;

// Colours of one skin, given by position in each recipe, so a recipe's list must follow this field
// order; textIsLegible checks the text colours against the grounds they are drawn on.
struct Palette
{
    juce::Colour panel, panelEdge, header, text, textDim, accent, knobBody, knobRim, knobCap, pointer, ledOff,
        buttonFace, meterOff, display, displayText, tagText;
};

// The kind decides a comp's frame count, its skin type, its strip picture and the labels drawn for
// it on the background.
enum class Kind
{
    // A rotary control: knobFrames frames of a turning pointer.
    knob,
    // Two frames, off then on.
    toggle,
    // meterFrames frames of a segment column, all unlit in the first.
    meter,
    choice, // a plate the caption (the chosen option's name) is written on live
    level   // a live level meter: the picture is only its empty well
};

/** One comp of the layout, in the default skin's design units. */
struct Place
{
    // Matched by name against the strip's skin parameters; the comp's id and its picture file are
    // named after it.
    const char* parameter;
    Kind kind;
    // In design units at factor 1, scaled by areaOf. For a choice, x is the centre of the plate,
    // not its left edge.
    float x, y, size;         // knob: centre and diameter; others: top-left, size ignored
    juce::StringArray labels; // toggle: the texts of its two states
    int legends = 3;          // knob: how many value legends around it (0: ticks only, title at the left)
};

struct SkinRecipe
{
    // Name of the skin's subfolder inside the skins folder.
    const char* folder;
    const char* name;
    float factor; // design size relative to the default skin
    Palette palette;
    bool brushed; // a brushed-metal face, or a flat painted one
};

// The face in reading order, which is also the keyboard's Tab order: the
// routing in the header, then the sections as the signal runs through
// them (colour, saturation, equaliser, compressor), each top to bottom and
// left to right; the level meters and the gain-reduction meter sit at the
// right of the compressor. The equaliser's bands run left to right by
// frequency, gains above and frequencies below; the compressor's dynamics
// (threshold, ratio, times) sit above its tone and level controls.
const Place places[] = {
    { "mono", Kind::toggle, 1300, 34, 0, { "STEREO", "MONO" } },
    { "ms", Kind::toggle, 1500, 34, 0, { "L / R", "M / S" } },
    { "order", Kind::toggle, 1700, 34, 0, { "COMP > EQ", "EQ > COMP" } },
    { "dry", Kind::knob, 2020, 62, 72, {}, 0 },
    { "style", Kind::choice, 290, 204, 0, {} },
    { "even", Kind::knob, 100, 385, 84, {}, 3 },
    { "odd", Kind::knob, 245, 385, 84, {}, 3 },
    { "noise", Kind::knob, 390, 385, 84, {}, 3 },
    { "pre-sat", Kind::knob, 100, 715, 84, {}, 3 },
    { "comp-sat", Kind::knob, 245, 715, 84, {}, 3 },
    { "post-sat", Kind::knob, 390, 715, 84, {}, 3 },
    { "eq-state", Kind::toggle, 505, 280, 0, { "EQ OUT", "EQ IN" } },
    { "ls-gain", Kind::knob, 720, 380, 96, {}, 3 },
    { "pk1-gain", Kind::knob, 870, 380, 96, {}, 3 },
    { "pk2-gain", Kind::knob, 1020, 380, 96, {}, 3 },
    { "hs-gain", Kind::knob, 1170, 380, 96, {}, 3 },
    { "hp-frequency", Kind::knob, 570, 640, 96, {}, 3 },
    { "ls-frequency", Kind::knob, 720, 640, 96, {}, 3 },
    { "pk1-frequency", Kind::knob, 870, 640, 96, {}, 3 },
    { "pk2-frequency", Kind::knob, 1020, 640, 96, {}, 3 },
    { "gain", Kind::knob, 1170, 640, 96, {}, 3 },
    { "threshold", Kind::knob, 1360, 380, 96, {}, 3 },
    { "ratio", Kind::knob, 1510, 380, 96, {}, 3 },
    { "attack", Kind::knob, 1660, 380, 96, {}, 3 },
    { "release", Kind::knob, 1810, 380, 96, {}, 3 },
    { "compressor-state", Kind::toggle, 1972, 212, 0, { "COMP OUT", "COMP IN" } },
    { "makeup", Kind::knob, 1360, 640, 96, {}, 3 },
    { "hardness", Kind::knob, 1510, 640, 96, {}, 3 },
    { "sc-frequency", Kind::knob, 1660, 640, 96, {}, 3 },
    { "mix", Kind::knob, 1810, 640, 96, {}, 3 },
    { "input-level", Kind::level, 1908, 292, 0, {} },
    { "output-level", Kind::level, 1996, 292, 0, {} },
    { "reduction", Kind::meter, 2100, 300, 0, {} },
};

// Fixed sizes in design units for the kinds whose Place gives no size.
constexpr float toggleWidth = 130, toggleHeight = 46;
constexpr float choiceWidth = 240, choiceHeight = 46;
constexpr float meterWidth = 50, meterHeight = 490;
constexpr float levelWidth = 36, levelHeight = 500;
// The whole face at factor 1; the compact skin's factor of 2/3 makes it 1467 by 560.
constexpr float designWidth = 2200, designHeight = 840;

// Both skins share one layout and differ only in factor, palette and face finish.
const SkinRecipe recipes[] = {
    { "default",
      "TORVIK",
      1.0f,
      { juce::Colour (0xff3a3c40), juce::Colour (0xff1c1d20), juce::Colour (0xff1a1b1e), juce::Colour (0xffeeeae0),
        juce::Colour (0xffcac6bc), juce::Colour (0xffff9a2e), juce::Colour (0xff8c9096), juce::Colour (0xff25272a),
        juce::Colour (0xffd7dade), juce::Colour (0xffff9a2e), juce::Colour (0xff402a12), juce::Colour (0xff2a2c30),
        juce::Colour (0xff202a20), juce::Colour (0xff121315), juce::Colour (0xffffb25c), juce::Colour (0xffff9a2e) },
      true },
    { "compact",
      "TORVIK compact",
      2.0f / 3.0f,
      { juce::Colour (0xffd9d2c0), juce::Colour (0xff8a8272), juce::Colour (0xff20384f), juce::Colour (0xff1d2530),
        juce::Colour (0xff40454c), juce::Colour (0xff2f7fd0), juce::Colour (0xff24282e), juce::Colour (0xff101214),
        juce::Colour (0xff3b4048), juce::Colour (0xffffffff), juce::Colour (0xff1a2c40), juce::Colour (0xffeae4d4),
        juce::Colour (0xff2a2f36), juce::Colour (0xff18283a), juce::Colour (0xffffffff), juce::Colour (0xffffffff) },
      false },
};

//==============================================================================
juce::Font font (float height, bool bold = false)
{
    return juce::Font ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

// A point at angle radians from straight up, clockwise, in coordinates where y grows downwards:
// angle pi/2 gives (centre.x + radius, centre.y), and travelStart gives a point down and to the
// left.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Draws one knob frame: proportion 0 points at travelStart, 1 at travelEnd and 0.5 straight up.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion, const Palette& p, bool brushed)
{
    const auto centre = area.getCentre();
    const auto r = area.getWidth() / 2.0f;

    g.setColour (p.panel);
    // The square corners round the knob get the panel colour, since the strip image has no
    // transparency.
    g.fillRect (area);

    // Shadow ring, then a skirt and the cap.
    g.setColour (p.knobRim);
    g.fillEllipse (area);

    // Every layer is sized by a fraction of the radius (skirt 0.94 r, cap 0.76 r), so the same
    // design fits any knob diameter.
    const auto skirt = area.reduced (r * 0.06f);
    juce::ColourGradient body (p.knobBody.brighter (0.35f), skirt.getX(), skirt.getY(), p.knobBody.darker (0.5f),
                               skirt.getRight(), skirt.getBottom(), false);
    g.setGradientFill (body);
    g.fillEllipse (skirt);

    // Grip ridges round the skirt.
    g.setColour (p.knobRim.withAlpha (0.55f));
    // 36 radial ridges, 10 degrees apart, between 0.80 r and 0.93 r, on the band of skirt outside
    // the cap.
    for (int i = 0; i < 36; ++i)
    {
        const auto a = (float) i * 2.0f * pi / 36.0f;
        g.drawLine (juce::Line<float> (onCircle (centre, r * 0.80f, a), onCircle (centre, r * 0.93f, a)),
                    juce::jmax (1.0f, r * 0.025f));
    }

    const auto cap = area.reduced (r * 0.24f);
    juce::ColourGradient capFill (p.knobCap.brighter (brushed ? 0.5f : 0.2f), cap.getX(), cap.getY(),
                                  p.knobCap.darker (0.4f), cap.getRight(), cap.getBottom(), false);
    g.setGradientFill (capFill);
    g.fillEllipse (cap);

    if (brushed)
    {
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        // Faint rings from 0.1 r up to just under the cap's radius of 0.76 r, at least 1.5 pixels
        // apart.
        for (float rr = r * 0.1f; rr < r * 0.76f; rr += juce::jmax (1.5f, r * 0.04f))
            g.drawEllipse (juce::Rectangle<float> (rr * 2.0f, rr * 2.0f).withCentre (centre), 1.0f);
    }

    g.setColour (p.knobRim.withAlpha (0.6f));
    g.drawEllipse (cap, juce::jmax (1.0f, r * 0.02f));

    // The pointer: a line from the cap's middle past its edge.
    const auto angle = travelStart + proportion * (travelEnd - travelStart);
    // The angle is travelStart plus proportion times 1.5 pi: proportion 1/3 gives -pi/4, pointing
    // to half past ten.
    g.setColour (p.pointer);
    g.drawLine (juce::Line<float> (onCircle (centre, r * 0.25f, angle), onCircle (centre, r * 0.90f, angle)),
                juce::jmax (2.0f, r * 0.075f));
}

// Draws one toggle frame: a lit lamp with a halo and bright text when on, a dark lamp and dim text
// when off.
void drawToggle (juce::Graphics& g, juce::Rectangle<float> area, bool on, const juce::String& text, const Palette& p)
{
    // The button fills its whole area with square corners, so no surround
    // of the picture ever shows against the background's gradients.
    const auto face = area;
    g.setColour (p.panelEdge);
    g.fillRect (face);
    juce::ColourGradient fill (p.buttonFace.brighter (on ? 0.25f : 0.1f), face.getX(), face.getY(),
                               p.buttonFace.darker (0.3f), face.getX(), face.getBottom(), false);
    g.setGradientFill (fill);
    // A 2-pixel frame in panelEdge stays round the shaded face.
    g.fillRect (face.reduced (2.0f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawHorizontalLine ((int) face.getY() + 2, face.getX() + 2.0f, face.getRight() - 2.0f);

    // The lamp.
    const auto lampSize = face.getHeight() * 0.34f;
    // The lamp's diameter is 34 % of the height and its centre half a height from the left edge;
    // with a height of 46 that is about 15.6 across, centred 23 from the left, and the text starts
    // after about 39.1.
    const auto lamp = juce::Rectangle<float> (lampSize, lampSize)
                          .withCentre ({ face.getX() + face.getHeight() * 0.5f, face.getCentreY() });

    if (on)
    {
        // The halo reaches 35 % of the lamp's size beyond it on every side and is drawn only when
        // on.
        g.setColour (p.accent.withAlpha (0.35f));
        g.fillEllipse (lamp.expanded (lampSize * 0.35f));
    }

    g.setColour (on ? p.accent : p.ledOff);
    g.fillEllipse (lamp);
    g.setColour (p.panelEdge);
    g.drawEllipse (lamp, 1.0f);

    g.setColour (on ? p.text : p.textDim);
    g.setFont (font (face.getHeight() * 0.36f, true));
    // One line of text, squeezed down to 70 % of its width before it is shortened.
    g.drawFittedText (text, face.withTrimmedLeft (face.getHeight() * 0.85f).reduced (4.0f, 0.0f).toNearestInt(),
                      juce::Justification::centred, 1, 0.7f);
}

// Draws one meter frame, lighting a share of the segments from the top down.
void drawMeter (juce::Graphics& g, juce::Rectangle<float> area, float proportion, const Palette& p)
{
    g.setColour (p.panelEdge);
    g.fillRect (area);

    // Gain reduction grows downwards from 0 dB, half a decibel per segment.
    constexpr int segments = 24;
    // Inset by 16 % of the width on all sides; drawMeterScale uses the same inset, so its tick
    // rows line up with these segments.
    const auto inner = area.reduced (area.getWidth() * 0.16f, area.getWidth() * 0.16f);
    const auto pitch = inner.getHeight() / (float) segments;
    // With 49 frames, frame k has proportion k / 48 and lights lround(k / 2) segments, halves
    // rounding up: frame 1 lights one, frame 48 all 24.
    const auto lit = (int) std::lround (proportion * segments);

    for (int i = 0; i < segments; ++i)
    {
        // Each segment takes 72 % of its row's pitch, leaving a dark gap below it.
        const auto segment =
            juce::Rectangle<float> (inner.getX(), inner.getY() + (float) i * pitch, inner.getWidth(), pitch * 0.72f);
        // A segment's colour depends on its position, not on how many are lit: of 24, segments 0
        // to 11 have shares below 0.5, 12 to 18 below 0.8 and 19 to 23 the rest.
        const auto share = (float) i / (float) (segments - 1);
        const auto colour = share < 0.5f ? juce::Colour (0xfff0c020)
                                         : (share < 0.8f ? juce::Colour (0xffff8a20) : juce::Colour (0xffff3a2a));
        g.setColour (i < lit ? colour : p.meterOff);
        g.fillRect (segment);
    }
}

// The plate looks the same in every frame; makeSkin gives the choice comp the displayText colour
// as its textcolour attribute.
void drawChoicePlate (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // A dark read-out window; the view writes the chosen name into it.
    g.setColour (p.panelEdge);
    g.fillRect (area);
    const auto window = area.reduced (2.0f);
    juce::ColourGradient fill (p.display.brighter (0.08f), window.getX(), window.getY(), p.display.darker (0.3f),
                               window.getX(), window.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRect (window);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine ((int) window.getY(), window.getX(), window.getRight());

    // Arrows at both ends: it steps.
    const auto h = window.getHeight();
    g.setColour (p.displayText.withAlpha (0.7f));
    juce::Path right, left;
    const auto cy = window.getCentreY();
    // Each triangle's tip lies 0.22 heights from its end of the window and its base 0.42 heights
    // in, so the two point outwards.
    right.addTriangle (window.getRight() - h * 0.42f, cy - h * 0.16f, window.getRight() - h * 0.42f, cy + h * 0.16f,
                       window.getRight() - h * 0.22f, cy);
    left.addTriangle (window.getX() + h * 0.42f, cy - h * 0.16f, window.getX() + h * 0.42f, cy + h * 0.16f,
                      window.getX() + h * 0.22f, cy);
    g.fillPath (right);
    g.fillPath (left);
}

void drawLevelWell (juce::Graphics& g, juce::Rectangle<float> area)
{
    // What shows before the live meter paints over it.
    g.setColour (juce::Colour (0xff0d0f12));
    g.fillRect (area);
}

//==============================================================================
struct Comp
{
    // Points at an element of places, which lives for the whole program.
    const Place* place;
    // Null only for a level meter whose name matches no skin parameter; drawLevelScale never reads
    // it.
    Parameter* parameter;
    // Already scaled by the skin's factor; makeSkin writes it as both graphic and control area.
    juce::Rectangle<int> area; // design pixels
};

// Scales a place by factor f, rounding each value separately: threshold at (1360, 380) with size
// 96 and f = 2/3 gives d 64 and top-left (907 - 32, 253 - 32) = (875, 221).
juce::Rectangle<int> areaOf (const Place& place, float f)
{
    auto scaled = [f] (float v) { return (int) std::lround (v * f); };

    switch (place.kind)
    {
        case Kind::knob:
        {
            const auto d = scaled (place.size);
            return { scaled (place.x) - d / 2, scaled (place.y) - d / 2, d, d };
        }
        case Kind::toggle:
            return { scaled (place.x), scaled (place.y), scaled (toggleWidth), scaled (toggleHeight) };
        case Kind::meter:
            return { scaled (place.x), scaled (place.y), scaled (meterWidth), scaled (meterHeight) };
        case Kind::choice:
            // The plate is centred on place.x: style at 290 with width 240 starts at 170.
            return { scaled (place.x - choiceWidth / 2), scaled (place.y), scaled (choiceWidth),
                     scaled (choiceHeight) };
        case Kind::level:
            return { scaled (place.x), scaled (place.y), scaled (levelWidth), scaled (levelHeight) };
    }

    return {};
}

// Gets the text the parameter would show at a normalised position by moving it there, then
// restores the saved value, so the one strip shared by both skins keeps its state.
juce::String valueTextAt (Parameter& p, double normalised)
{
    const auto saved = p.getValue();
    p.setNormalisedValue (nullptr, false, normalised);
    auto text = p.getValueText();
    p.setValue (saved);
    return text;
}

/** A scale legend from a value text: the number alone, without trailing
    zeros, thousands as "k"; a text with a part in brackets (times shown as
    a share and in milliseconds) gives that part; ratios keep their ":1". */
juce::String legendText (juce::String text)
{
    // Of a text with brackets only the bracketed part is kept, such as the millisecond figure of a
    // time.
    if (text.contains ("("))
        text = text.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false);

    const auto isRatio = text.contains (":");

    // An infinite ratio gets a symbol in front of :1 instead of a number.
    if (isRatio && text.containsIgnoreCase ("inf"))
        return juce::String::fromUTF8 ("\xe2\x88\x9e") + ":1";

    // Only the leading run of sign, digit and point characters counts; a text that does not begin
    // with one comes back unchanged.
    const auto numberPart = text.initialSectionContainingOnly ("+-0123456789.");

    if (numberPart.isEmpty())
        return text;

    auto value = numberPart.getDoubleValue();
    const auto isTime = text.endsWithIgnoreCase ("ms");
    juce::String suffix = isTime ? "ms" : "";

    // Times of 1000 ms or more switch to s, other values of 1000 or more to k: 1250 ms gives
    // 1.25s, and 3500 gives 3.5k with its unit dropped.
    if (isTime && std::abs (value) >= 1000.0)
    {
        value /= 1000.0;
        suffix = "s";
    }
    else if (std::abs (value) >= 1000.0)
    {
        value /= 1000.0;
        suffix = "k";
    }

    // Three significant digits at most.
    const auto magnitude = std::abs (value);
    // At most three significant digits: 120 stays whole, 12.5 keeps one decimal, 1.25 keeps two. A
    // leading plus sign is lost, as the text is rebuilt from the value.
    auto number =
        magnitude >= 100.0 ? juce::String (juce::roundToInt (value)) : juce::String (value, magnitude >= 10.0 ? 1 : 2);

    // Trimming only when a point is present keeps the zeros of whole numbers such as 120.
    if (number.contains ("."))
        number = number.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // A small negative value can round to -0.
    if (number == "-0")
        number = "0";

    // Ratios drop any suffix: 4.0:1 gives 4:1.
    if (isRatio)
        return number + ":1";

    return number + suffix;
}

// Draws one section: a rounded edge, a vertically shaded face, brushed lines if asked for, and a
// title plate with an accent bar at its left.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, const Palette& p, float f,
                bool brushed)
{
    g.setColour (p.panelEdge);
    g.fillRoundedRectangle (area, 10.0f * f);
    const auto face = area.reduced (3.0f * f);
    juce::ColourGradient fill (p.panel.brighter (0.12f), face.getX(), face.getY(), p.panel.darker (0.12f), face.getX(),
                               face.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (face, 8.0f * f);

    if (brushed)
    {
        // A fixed seed, renewed for each panel, draws the same grain on every panel and every run,
        // so rebuilt files match.
        juce::Random grain (42);
        // One faint line every 2 pixels, each with its own small opacity.
        for (float y = face.getY() + 2.0f; y < face.getBottom() - 2.0f; y += 2.0f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.012f + 0.02f * grain.nextFloat()));
            g.drawHorizontalLine ((int) y, face.getX() + 4.0f, face.getRight() - 4.0f);
        }
    }

    // Title plate.
    const auto plate = face.withHeight (46.0f * f).reduced (14.0f * f, 8.0f * f);
    // The plate spans the face's top 46 design units, inset 14 at the sides and 8 above and below;
    // textIsLegible checks its title against the panel overlaid with this header colour.
    g.setColour (p.header.withAlpha (0.85f));
    g.fillRoundedRectangle (plate, 5.0f * f);
    g.setColour (p.accent);
    g.fillRect (plate.withWidth (5.0f * f));
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.setFont (font (22.0f * f, true));
    g.drawText (title, plate.withTrimmedLeft (18.0f * f), juce::Justification::centredLeft);
}

// Draws a knob's background part: its title, eleven ticks and its value legends; the knob itself
// is in its strip.
void drawKnobLegends (juce::Graphics& g, const Comp& comp, const juce::String& title, const Palette& p, float f)
{
    const auto area = comp.area.toFloat();
    const auto centre = area.getCentre();
    const auto r = area.getWidth() / 2.0f;
    // A place with legends 0 is drawn as a header knob: white title at its left, ticks, no
    // legends.
    const auto inHeader = comp.place->legends == 0;

    // Title above, in capitals; a knob in the header has it at its left,
    // on the header's dark ground, and no legends.
    g.setColour (inHeader ? juce::Colours::white.withAlpha (0.85f) : p.text);
    g.setFont (font ((inHeader ? 15.0f : 17.0f) * f, true));

    // The header title's box is right-aligned and ends 30 design units before the knob's left
    // edge.
    if (inHeader)
        g.drawText (title.toUpperCase(),
                    juce::Rectangle<float> (area.getX() - 110.0f * f, centre.y - 10.0f * f, 80.0f * f, 20.0f * f),
                    juce::Justification::centredRight);
    else
        g.drawFittedText (title.toUpperCase(),
                          juce::Rectangle<float> (170.0f * f, 24.0f * f)
                              .withCentre ({ centre.x, area.getY() - 46.0f * f })
                              .toNearestInt(),
                          juce::Justification::centred, 1, 0.7f);

    // Scale: eleven ticks, the ends and the middle longer.
    for (int i = 0; i <= 10; ++i)
    {
        // The ticks span the pointer's 270 degrees in 27-degree steps, from 5 units outside the
        // knob out to 15 for the major ticks or 10 for the others.
        const auto a = travelStart + (float) i / 10.0f * (travelEnd - travelStart);
        const auto major = i == 0 || i == 5 || i == 10;
        g.setColour (inHeader ? juce::Colours::white.withAlpha (major ? 0.85f : 0.5f) : (major ? p.text : p.textDim));
        g.drawLine (juce::Line<float> (onCircle (centre, r + 5.0f * f, a),
                                       onCircle (centre, r + (major ? 15.0f : 10.0f) * f, a)),
                    juce::jmax (1.0f, 2.0f * f));
    }

    // Legends: the value texts at the ends, under the end ticks, and in the
    // middle above the top tick.
    g.setFont (font (14.0f * f));
    g.setColour (p.textDim);
    // Other knobs get at least two legends; with the usual three, the shares are 0, 0.5 and 1.
    const auto count = inHeader ? 0 : juce::jmax (2, comp.place->legends);

    for (int i = 0; i < count; ++i)
    {
        // count is at least 2 here, so the division is never by zero.
        const auto share = (double) i / (double) (count - 1);
        const auto a = travelStart + (float) share * (travelEnd - travelStart);
        // Each legend is the parameter's own text at that share, shortened by legendText.
        const auto text = legendText (valueTextAt (*comp.parameter, share));
        const juce::Rectangle<float> box (60.0f * f, 18.0f * f);
        auto at = onCircle (centre, r + 22.0f * f, a);

        // End legends sit 18 units out and 16 lower, under the end ticks. A middle legend at the
        // top, where the angle is about zero (0.01 allows for rounding), sits 22 out and 2 higher;
        // any other middle legend sits 32 out.
        if (i == 0 || i == count - 1)
            at = onCircle (centre, r + 18.0f * f, a).translated (0.0f, 16.0f * f);
        else if (std::abs (a) < 0.01f)
            at = { at.x, at.y - 2.0f * f };
        else
            at = onCircle (centre, r + 32.0f * f, a);

        // Fitted in a 60 by 18 box, squeezed down to 60 % width before it is shortened.
        g.drawFittedText (text, box.withCentre (at).toNearestInt(), juce::Justification::centred, 1, 0.6f);
    }
}

// Titles a toggle in a 20-unit band just above it.
void drawToggleLabel (juce::Graphics& g, const Comp& comp, const juce::String& title, const Palette& p, float f)
{
    const auto area = comp.area.toFloat();
    // Switches in the header are labelled on the header's dark ground.
    g.setColour (comp.place->y < 120.0f ? juce::Colours::white.withAlpha (0.85f) : p.text);
    g.setFont (font (15.0f * f, true));
    g.drawFittedText (title.toUpperCase(), area.withY (area.getY() - 24.0f * f).withHeight (20.0f * f).toNearestInt(),
                      juce::Justification::centred, 1, 0.7f);
}

void drawMeterScale (juce::Graphics& g, const Comp& comp, const juce::String& title, const Palette& p, float f)
{
    const auto area = comp.area.toFloat();
    // The same 16 % inset as drawMeter, so share 0 meets the top of the segment column and share 1
    // its bottom edge.
    const auto inner = area.reduced (area.getWidth() * 0.16f);
    g.setColour (p.text);
    g.setFont (font (15.0f * f, true));
    g.drawFittedText (title.toUpperCase(),
                      juce::Rectangle<float> (140.0f * f, 20.0f * f)
                          .withCentre ({ area.getCentreX() - 20.0f * f, area.getY() - 14.0f * f })
                          .toNearestInt(),
                      juce::Justification::centred, 1, 0.7f);

    g.setFont (font (13.0f * f));

    for (int i = 0; i <= 6; ++i)
    {
        const auto share = (double) i / 6.0;
        const auto y = inner.getY() + (float) share * inner.getHeight();
        g.setColour (p.textDim);
        g.drawLine (area.getX() - 10.0f * f, y, area.getX() - 3.0f * f, y, juce::jmax (1.0f, 1.5f * f));
        // Seven legends at sixths of the range, each the reduction parameter's text at that share
        // with dB appended, right-aligned left of the ticks.
        g.drawText (legendText (valueTextAt (*comp.parameter, share)) + " dB",
                    juce::Rectangle<float> (area.getX() - 82.0f * f, y - 9.0f * f, 70.0f * f, 18.0f * f),
                    juce::Justification::centredRight);
    }
}

void drawChoiceLabel (juce::Graphics& g, const Comp& comp, const juce::String& title, const Palette& p, float f)
{
    const auto area = comp.area.toFloat();
    g.setColour (p.text);
    g.setFont (font (15.0f * f, true));
    // The title sits left of the plate, right-aligned in a box that ends 12 units before it.
    g.drawText (title.toUpperCase(),
                juce::Rectangle<float> (area.getX() - 120.0f * f, area.getY(), 108.0f * f, area.getHeight()),
                juce::Justification::centredRight);
}

/** The title over a live level meter and, for the input, the decibel scale
    in the gap between it and the output meter beside it; the rows come from
    the live view's own geometry, so the scale meets its bars. */
void drawLevelScale (juce::Graphics& g, const Comp& comp, const juce::String& title, const Palette& p, float f)
{
    const auto area = comp.area.toFloat();
    g.setColour (p.text);
    g.setFont (font (15.0f * f, true));
    g.drawText (
        title.toUpperCase(),
        juce::Rectangle<float> (80.0f * f, 20.0f * f).withCentre ({ area.getCentreX(), area.getY() - 6.0f * f }),
        juce::Justification::centred);

    // Only the input meter gets the scale; the output meter beside it gets just its title.
    if (juce::String (comp.place->parameter) != ZELKSkin::inputLevelName)
        return;

    const auto bars = LevelMeterView::barsArea (area);
    // The gap is 52 units, the distance from the input meter's right edge (1908 + 36) to the
    // output meter at 1996; at factor 2/3 both come to about 34.7.
    const auto gap = juce::Rectangle<float> (area.getRight(), area.getY(), 52.0f * f, area.getHeight());
    g.setFont (font (13.0f * f));

    // A tick on each side of the gap and a label between them; positive levels get an explicit
    // plus sign.
    for (auto db : { 6, 0, -6, -12, -18, -24, -36, -48, -60 })
    {
        const auto y = LevelMeterView::yOf (bars, (float) db);
        g.setColour (p.textDim);
        g.drawLine (gap.getX() + 2.0f * f, y, gap.getX() + 7.0f * f, y, juce::jmax (1.0f, 1.5f * f));
        g.drawLine (gap.getRight() - 7.0f * f, y, gap.getRight() - 2.0f * f, y, juce::jmax (1.0f, 1.5f * f));
        g.drawText (db > 0 ? "+" + juce::String (db) : juce::String (db),
                    juce::Rectangle<float> (gap.getX(), y - 8.0f * f, gap.getWidth(), 16.0f * f),
                    juce::Justification::centred);
    }
}

// Draws the face behind the comps: header, signal path, the four panels and their fixed texts,
// then each comp's labels by its kind.
void drawBackground (juce::Graphics& g, const SkinRecipe& recipe, const juce::Array<Comp>& comps,
                     const std::map<juce::String, juce::String>& titles)
{
    const auto f = recipe.factor;
    const auto& p = recipe.palette;
    const auto W = designWidth * f, H = designHeight * f;

    // This base colour shows between the panels; textIsLegible checks the corner text against it.
    g.setColour (p.panelEdge.darker (0.3f));
    g.fillAll();

    // Header: the name, the signal path and the routing switches.
    const juce::Rectangle<float> header (0, 0, W, 120.0f * f);
    juce::ColourGradient headerFill (p.header.brighter (0.15f), 0, 0, p.header.darker (0.2f), 0, header.getBottom(),
                                     false);
    g.setGradientFill (headerFill);
    g.fillRect (header);
    g.setColour (p.accent);
    // A 4-unit accent strip along the header's bottom edge.
    g.fillRect (header.withTop (header.getBottom() - 4.0f * f));

    g.setColour (juce::Colours::white);
    g.setFont (font (50.0f * f, true).withExtraKerningFactor (0.12f));
    g.drawText ("TORVIK", juce::Rectangle<float> (40.0f * f, 18.0f * f, 300.0f * f, 56.0f * f),
                juce::Justification::centredLeft);
    g.setColour (juce::Colours::white.withAlpha (0.65f));
    g.setFont (font (17.0f * f).withExtraKerningFactor (0.25f));
    g.drawText ("CHANNEL STRIP  /  audioZELK", juce::Rectangle<float> (42.0f * f, 72.0f * f, 400.0f * f, 24.0f * f),
                juce::Justification::centredLeft);

    // The signal path, as the processor runs it.
    const char* stages[] = { "IN", "COLOUR", "SATURATION", "EQ / COMP", "OUT" };
    auto x = 470.0f * f;
    g.setFont (font (14.0f * f, true));

    // Boxes run right from x 470: the end ones 56 wide, the others 118, each but the last followed
    // by a 26-unit arrow inside a 34-unit step.
    for (int i = 0; i < 5; ++i)
    {
        const auto width = (i == 0 || i == 4 ? 56.0f : 118.0f) * f;
        const juce::Rectangle<float> box (x, 44.0f * f, width, 32.0f * f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRoundedRectangle (box, 4.0f * f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.drawRoundedRectangle (box, 4.0f * f, juce::jmax (1.0f, 1.2f * f));
        g.drawText (stages[i], box, juce::Justification::centred);
        x += width;

        if (i < 4)
        {
            juce::Path arrow;
            arrow.addArrow (juce::Line<float> (x + 4.0f * f, box.getCentreY(), x + 30.0f * f, box.getCentreY()),
                            2.0f * f, 10.0f * f, 8.0f * f);
            g.setColour (p.accent);
            g.fillPath (arrow);
            x += 34.0f * f;
        }
    }

    const auto line = juce::jmax (1.0f, 1.5f * f);
    // Panel rectangles are in design units, scaled by f like the places.
    drawPanel (g, { 20.0f * f, 140.0f * f, 450.0f * f, 330.0f * f }, "COLOUR", p, f, recipe.brushed);
    drawPanel (g, { 20.0f * f, 485.0f * f, 450.0f * f, 335.0f * f }, "SATURATION", p, f, recipe.brushed);
    drawPanel (g, { 485.0f * f, 140.0f * f, 770.0f * f, 680.0f * f }, "EQUALISER", p, f, recipe.brushed);
    drawPanel (g, { 1270.0f * f, 140.0f * f, 910.0f * f, 680.0f * f }, "COMPRESSOR", p, f, recipe.brushed);

    // Band names over the equaliser's columns, a rule between the rows.
    g.setFont (font (15.0f * f, true));
    // The tag centres equal the x of the equaliser's knob columns in places, so each tag heads its
    // column.
    const std::pair<float, const char*> bands[] = {
        { 570, "LOW CUT" }, { 720, "LOW SHELF" }, { 870, "PEAK I" }, { 1020, "PEAK II" }, { 1170, "HIGH SHELF" }
    };
    for (auto [centre, name] : bands)
    {
        const juce::Rectangle<float> tag ((centre - 64.0f) * f, 212.0f * f, 128.0f * f, 26.0f * f);
        g.setColour (p.header.withAlpha (0.85f));
        g.fillRoundedRectangle (tag, 4.0f * f);
        g.setColour (p.tagText);
        g.drawText (name, tag, juce::Justification::centred);
    }

    // Where each saturation sits in the signal path.
    g.setColour (p.textDim);
    g.setFont (font (13.0f * f));
    // The centres equal the saturation knobs' x positions, 100, 245 and 390.
    const std::pair<float, const char*> stagesOfSaturation[] = { { 100, "BEFORE DYNAMICS" },
                                                                 { 245, "IN COMPRESSOR" },
                                                                 { 390, "AT THE OUTPUT" } };
    for (auto [centre, name] : stagesOfSaturation)
        g.drawText (name, juce::Rectangle<float> ((centre - 70.0f) * f, 570.0f * f, 140.0f * f, 18.0f * f),
                    juce::Justification::centred);

    g.setColour (p.panelEdge.withAlpha (0.5f));
    // Rules at y 500 split the knob rows at 380 and 640; the vertical rule at 1890 separates the
    // compressor knobs from the meters.
    g.drawLine (505.0f * f, 500.0f * f, 1235.0f * f, 500.0f * f, line);
    g.drawLine (1290.0f * f, 500.0f * f, 1880.0f * f, 500.0f * f, line);
    g.drawLine (1890.0f * f, 180.0f * f, 1890.0f * f, 800.0f * f, line);

    g.setColour (p.textDim);
    g.setFont (font (13.0f * f));
    g.drawText ("AT 12 kHz", juce::Rectangle<float> (1106.0f * f, 240.0f * f, 128.0f * f, 18.0f * f),
                juce::Justification::centred);
    g.drawText ("DYNAMICS", juce::Rectangle<float> (1290.0f * f, 230.0f * f, 200.0f * f, 20.0f * f),
                juce::Justification::centredLeft);
    g.drawText ("TONE & LEVEL", juce::Rectangle<float> (1290.0f * f, 512.0f * f, 200.0f * f, 20.0f * f),
                juce::Justification::centredLeft);

    for (const auto& comp : comps)
    {
        // at throws on a missing name; makeSkin gives every place a title before this runs.
        const auto title = titles.at (comp.place->parameter);

        switch (comp.place->kind)
        {
            case Kind::knob:
                drawKnobLegends (g, comp, title, p, f);
                break;
            case Kind::toggle:
                drawToggleLabel (g, comp, title, p, f);
                break;
            case Kind::meter:
                drawMeterScale (g, comp, title, p, f);
                break;
            case Kind::choice:
                drawChoiceLabel (g, comp, title, p, f);
                break;
            case Kind::level:
                drawLevelScale (g, comp, title, p, f);
                break;
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (font (12.0f * f));
    g.drawText ("TORVIK 1.7", juce::Rectangle<float> (W - 220.0f * f, H - 18.0f * f, 200.0f * f, 16.0f * f),
                juce::Justification::centredRight);
}

// Stacks frames top to bottom in one image, frame k starting at y = k * h.
juce::Image drawStrip (const Comp& comp, const SkinRecipe& recipe, int frames)
{
    const auto w = comp.area.getWidth(), h = comp.area.getHeight();
    // The RGB image has no transparency, so each drawing function fills its whole frame.
    juce::Image strip (juce::Image::RGB, w, h * frames, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        // Proportion runs from 0 to 1 across the frames; a single-frame strip uses 0.
        const auto proportion = frames > 1 ? (float) k / (float) (frames - 1) : 0.0f;
        const juce::Rectangle<float> area (0.0f, (float) (k * h), (float) w, (float) h);

        switch (comp.place->kind)
        {
            case Kind::knob:
                drawKnob (g, area, proportion, recipe.palette, recipe.brushed);
                break;
            case Kind::toggle:
                // Frame 0 is off and frame 1 on, each with its own label, so a toggle's place must
                // list two labels.
                drawToggle (g, area, k == 1, comp.place->labels[k], recipe.palette);
                break;
            case Kind::meter:
                drawMeter (g, area, proportion, recipe.palette);
                break;
            case Kind::choice:
                drawChoicePlate (g, area, recipe.palette);
                break;
            case Kind::level:
                drawLevelWell (g, area);
                break;
        }
    }

    return strip;
}

bool writeJpeg (const juce::Image& image, const juce::File& file, float quality)
{
    // JUCE's FileOutputStream writes at the end of an existing file, so the old file is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    return jpeg.writeImageToStream (image, out);
}

// An area as x, y, width and height separated by spaces, as written into the skin file.
juce::String rect (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " +
           juce::String (r.getHeight());
}

// Declared here because makeSkin checks contrast before drawing, and the definition comes after
// it.
bool textIsLegible (const SkinRecipe& recipe, bool report);

// Writes one skin: checks its palette, binds each place to a parameter, writes a picture strip per
// comp, then the background and the skin file; it returns false at the first failure.
bool makeSkin (const SkinRecipe& recipe, CompStrip& strip, const juce::var& table, const juce::File& skinsFolder)
{
    if (! textIsLegible (recipe, false))
        return false;

    const auto folder = skinsFolder.getChildFile (recipe.folder);
    folder.createDirectory();

    // Every parameter a skin can reach has its comp; the meters have none.
    std::map<juce::String, Parameter*> byName;
    // Indexes the strip's skin parameters by name for the places to look up.
    for (auto* p : strip.getSkinParameters())
        byName[p->getName()] = p;

    juce::Array<Comp> comps;
    std::map<juce::String, juce::String> titles;
    size_t boundComps = 0;

    // Places are taken in array order, which becomes each comp's parameterIndex.
    for (const auto& place : places)
    {
        auto found = byName.find (place.parameter);
        Parameter* parameter = nullptr;

        if (found != byName.end())
        {
            parameter = found->second;
            ++boundComps;
        }
        else if (place.kind != Kind::level)
        {
            // A place that names no skin parameter stops this skin, unless it is a level meter,
            // which may stand without one.
            std::fprintf (stderr, "no parameter %s\n", place.parameter);
            return false;
        }

        // Every place becomes a comp, bound or not.
        comps.add ({ &place, parameter, areaOf (place, recipe.factor) });
        // Title from the table's CompStripTitle section, falling back to the parameter's name when
        // missing or empty.
        const auto title = table["CompStripTitle"][place.parameter].toString();
        titles[place.parameter] = title.isNotEmpty() ? title : juce::String (place.parameter);
    }

    // A skin parameter that no place names leaves boundComps below the map's size and stops the
    // skin.
    if (boundComps != byName.size())
    {
        std::fprintf (stderr, "%d parameters, %d comps bound to them\n", (int) byName.size(), (int) boundComps);
        return false;
    }

    juce::XmlElement root ("skin");
    root.setAttribute ("name", recipe.name);
    root.setAttribute ("screenRatio", 0.8);
    // Bounds of the whole face: 2200 by 840 for the default skin, 1467 by 560 for the compact one.
    root.setAttribute ("bounds", rect ({ 0, 0, (int) std::lround (designWidth * recipe.factor),
                                         (int) std::lround (designHeight * recipe.factor) }));
    auto* compsElement = root.createNewChildElement ("comps");
    int index = 0;

    for (const auto& comp : comps)
    {
        const auto& place = *comp.place;
        // Frames per kind: 97 for a knob, 49 for the meter, 2 for a toggle, 1 for a choice plate
        // or a level well.
        const auto frames = place.kind == Kind::knob     ? knobFrames
                            : place.kind == Kind::meter  ? meterFrames
                            : place.kind == Kind::toggle ? 2
                                                         : 1;
        // Meter and level comps are both display only.
        const auto type = place.kind == Kind::knob     ? SkinComp::continuous
                          : place.kind == Kind::toggle ? SkinComp::steppedSwitch
                          : place.kind == Kind::choice ? SkinComp::choice
                                                       : SkinComp::displayOnly;
        auto* e = compsElement->createNewChildElement ("comp");
        e->setAttribute ("id", place.parameter);
        e->setAttribute ("graphicarea", rect (comp.area));
        e->setAttribute ("controllarea", rect (comp.area));
        e->setAttribute ("usecontrollarea", 0);
        e->setAttribute ("type", (int) type);
        e->setAttribute ("start", 0);
        // The last frame's index, 0 for a single picture.
        e->setAttribute ("end", frames - 1);
        // Only knobs get interpolation, clipping and a gradient.
        e->setAttribute ("interpolation", place.kind == Kind::knob ? 1 : 0);
        e->setAttribute ("sensitivity", 300);
        e->setAttribute ("clip", place.kind == Kind::knob ? 1 : 0);
        e->setAttribute ("gradient", place.kind == Kind::knob ? 0.04 : 0.0);
        e->setAttribute ("title", titles[place.parameter]);
        e->setAttribute ("help", table["CompStrip"][place.parameter].toString());
        // Counts every place in order, level meters included.
        e->setAttribute ("parameterIndex", index++);

        if (place.kind == Kind::choice)
            e->setAttribute ("textcolour", recipe.palette.displayText.toString());

        // Each strip becomes a JPEG named after its parameter, at quality 0.85.
        if (! writeJpeg (drawStrip (comp, recipe, frames),
                         folder.getChildFile (juce::String (place.parameter) + ".jpg"), 0.85f))
            return false;
    }

    juce::Image background (juce::Image::RGB, (int) std::lround (designWidth * recipe.factor),
                            (int) std::lround (designHeight * recipe.factor), true);
    {
        // The Graphics is destroyed at the end of this block, before the image is encoded.
        juce::Graphics g (background);
        drawBackground (g, recipe, comps, titles);
    }

    // The background is encoded at quality 0.9.
    if (! writeJpeg (background, folder.getChildFile ("background.jpg"), 0.9f))
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return root.writeTo (folder.getChildFile ("skin.zelkskin"), format);
}
/** Every pair of text and ground the drawing above uses, with the least
    contrast it needs; a skin whose pair falls short is not drawn. */
bool textIsLegible (const SkinRecipe& recipe, bool report)
{
    // Each ground is a colour the drawing really puts behind that text, such as an end of a
    // panel's gradient or a button face as shaded.
    const auto& p = recipe.palette;
    const auto white = juce::Colours::white;
    // The ground of title plates and band tags: the header colour at 85 % over the panel.
    const auto plate = p.panel.overlaidWith (p.header.withAlpha (0.85f));
    struct Pair
    {
        const char* what;
        juce::Colour text, ground;
    };
    const Pair pairs[] = {
        { "titles on the panel's top", p.text, p.panel.brighter (0.12f) },
        { "titles on the panel's bottom", p.text, p.panel.darker (0.12f) },
        { "legends on the panel's top", p.textDim, p.panel.brighter (0.12f) },
        { "legends on the panel's bottom", p.textDim, p.panel.darker (0.12f) },
        { "band tags", p.tagText, plate },
        { "section titles", white.withAlpha (0.92f), plate },
        { "switch on", p.text, p.buttonFace.brighter (0.25f) },
        { "switch off", p.textDim, p.buttonFace.brighter (0.1f) },
        { "switch off, lower half", p.textDim, p.buttonFace.darker (0.15f) },
        { "choice", p.displayText, p.display.brighter (0.08f) },
        { "header labels", white.withAlpha (0.65f), p.header.brighter (0.15f) },
        { "signal path", white.withAlpha (0.8f), p.header.overlaidWith (white.withAlpha (0.12f)) },
        { "version", white.withAlpha (0.9f), p.panelEdge.darker (0.3f) },
    };

    bool legible = true;

    // Every pair is checked even after one fails; failing pairs are always printed, passing ones
    // only with report.
    for (const auto& pair : pairs)
    {
        // The contrast of the pair, compared below with Contrast's minimum for text.
        const auto ratio = Contrast::ratio (pair.text, pair.ground);
        const auto ok = ratio >= Contrast::forText;
        legible = legible && ok;

        if (report || ! ok)
            std::printf ("%s: %s %.2f:1%s\n", recipe.folder, pair.what, ratio, ok ? "" : " (too low)");
    }

    return legible;
}
} // namespace

// Two modes: a contrast check of the palettes, or building every skin into the given folder.
int main (int argc, char** argv)
{
    // The build's test of the pictures' text: no drawing, only the palettes.
    if (argc == 2 && juce::String (argv[1]) == "--check-contrast")
    {
        bool legible = true;

        // The check is called before the && so every recipe is checked and reported even after one
        // fails.
        for (const auto& recipe : recipes)
            legible = textIsLegible (recipe, true) && legible;

        return legible ? 0 : 1;
    }

    if (argc != 3)
    {
        std::fprintf (stderr, "usage: torvik_make_skins <translations.json> <skins folder>\n");
        return 2;
    }

    // Set up before the strip is made and before any drawing.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Both paths are taken from the current directory; a file that cannot be read or parsed gives
    // a value that is not an object.
    const auto table = juce::JSON::parse (cwd.getChildFile (argv[1]));
    const auto skinsFolder = cwd.getChildFile (argv[2]);

    if (! table.isObject())
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    // The strip reads its own texts from a product data folder: keep it
    // away from an installed one.
    const auto scratch = juce::File::createTempFile ("torvik-skins");
    scratch.createDirectory();
    // Points both product folders at a fresh temporary folder, which is deleted at the end.
    ProductFolders::setOverrides (scratch, scratch);

    int failures = 0;

    {
        // One strip serves both skins; it lives in this block so it is gone before the temporary
        // folder is deleted.
        CompStrip strip;

        for (const auto& recipe : recipes)
        {
            // A failed skin is counted and the next one is still made; any failure gives exit code
            // 1.
            if (makeSkin (recipe, strip, table, skinsFolder))
                std::printf ("%s\n", skinsFolder.getChildFile (recipe.folder).getFullPathName().toRawUTF8());
            else
                ++failures;
        }
    }

    scratch.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
