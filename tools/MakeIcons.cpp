// Writes the editor's icon sheet (data/icons.svg), run by hand after an icon
// is changed:
//
//     build/tools/torvik_make_icons data/icons.svg
//
// Every icon is drawn here as centre lines on a 24-unit square, stroked 2
// units wide with round ends and joins, and written as one filled outline
// per icon (the editor fills icon shapes, it never strokes them). Each path
// starts with two empty moves to the corners of the square, so every icon
// keeps its place in the square when it is scaled to fit a button: a small
// glyph stays small instead of being blown up to the button's size.
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
// Used only to space the gear's teeth, which sit a quarter of pi apart in radians.
constexpr float pi = juce::MathConstants<float>::pi;

/** One icon under construction: strokes (centre lines) and solid fills. */
struct Icon
{
    // strokes holds centre lines that become outlines of the given width when the sheet is
    // written; fills holds shapes that go into the icon's path as they are, without stroking. Both
    // use the 24-unit square, with y growing downwards.
    juce::Path strokes, fills;
    // Stroke width in square units, read when the outline is made; every icon here ends up with 2.
    float width = 2.0f;

    // Each call opens its own subpath, so separate lines never join and each gets round ends of
    // its own.
    void line (float x1, float y1, float x2, float y2)
    {
        strokes.startNewSubPath (x1, y1);
        strokes.lineTo (x2, y2);
    }

    // Joins the points in order as one subpath; with closed set, the last point is joined back to
    // the first, so the stroke gets a rounded join there instead of two round ends.
    void poly (std::initializer_list<juce::Point<float>> points, bool closed = false)
    {
        bool first = true;

        for (auto p : points)
        {
            // The first point starts a new subpath, so a polyline never continues one drawn before
            // it.
            if (first)
                strokes.startNewSubPath (p);
            else
                strokes.lineTo (p);

            first = false;
        }

        if (closed)
            strokes.closeSubPath();
    }

    // A closed circular centre line; the stroke straddles it, so with width 2 the ink reaches from
    // r - 1 to r + 1.
    void circle (float cx, float cy, float r) { strokes.addEllipse (cx - r, cy - r, 2 * r, 2 * r); }

    // A solid disc that is never stroked: its edge lies exactly r from the centre, unlike
    // circle's.
    void dot (float cx, float cy, float r) { fills.addEllipse (cx - r, cy - r, 2 * r, 2 * r); }

    /** Angles in degrees, clockwise from twelve o'clock. */
    void arc (float cx, float cy, float r, float fromDegrees, float toDegrees)
    {
        // Angles go clockwise from twelve o'clock, so 90 is three o'clock; the last argument
        // starts a new subpath, so an arc never joins the stroke before it. For example 40 to 320
        // leaves an 80-degree gap centred on twelve o'clock.
        strokes.addCentredArc (cx, cy, r, r, 0.0f, juce::degreesToRadians (fromDegrees),
                               juce::degreesToRadians (toDegrees), true);
    }

    // Rounded rectangle by top-left corner and size; its outline is closed, and the stroke
    // straddles it by 1 unit on each side.
    void box (float x, float y, float w, float h, float corner) { strokes.addRoundedRectangle (x, y, w, h, corner); }

    void quad (float x1, float y1, float cx, float cy, float x2, float y2)
    {
        strokes.startNewSubPath (x1, y1);
        strokes.quadraticTo (cx, cy, x2, y2);
    }

    /** A curve through the given points (a smooth spline of quadratic pieces
        through the midpoints). */
    void smooth (std::initializer_list<juce::Point<float>> pointList)
    {
        // Copied into an Array so the points can be indexed.
        juce::Array<juce::Point<float>> p (pointList);

        // Fewer than three points draw nothing at all, not even a straight line.
        if (p.size() < 3)
            return;

        // The curve starts exactly on the first point.
        strokes.startNewSubPath (p[0]);

        // Each inner point is a control point and each piece ends at the midpoint to the next
        // point, so neighbouring pieces share a tangent and the curve has no corners. The last
        // piece ends on the last point instead, so the curve meets both ends. With three points a,
        // b, c there is one piece: from a, controlled by b, to c.
        for (int i = 1; i < p.size() - 1; ++i)
        {
            // For example, control point (8, 12) followed by (12, 2) ends the piece at (10, 7).
            const auto mid = (p[i] + p[i + 1]) * 0.5f;
            strokes.quadraticTo (p[i], i == p.size() - 2 ? p[i + 1] : mid);
        }
    }

    // Two strokes run back from the tip, each size units long, spread 0.7 radians (about 40
    // degrees) to either side of the reverse direction; the direction uses arc's clock convention,
    // so 0 points up and 90 points right.
    void arrowHead (float tipX, float tipY, float directionDegrees, float size = 3.5f)
    {
        const auto a = juce::degreesToRadians (directionDegrees);
        const juce::Point<float> tip (tipX, tipY);
        // Subtracting the rotated unit vector puts each point behind the tip. Example: direction
        // 0, size 5, tip (12, 3.5) gives about (8.78, 7.32) and (15.22, 7.32), since sin 0.7 is
        // about 0.644 and cos 0.7 about 0.765.
        const auto back = [&] (float offset)
        { return tip - juce::Point<float> (std::sin (a + offset), -std::cos (a + offset)) * size; };
        // One polyline through both back points and the tip gives a single rounded point instead
        // of two separate caps meeting at the tip.
        poly ({ back (0.7f), tip, back (-0.7f) });
    }
};

//==============================================================================
// Filter responses for the equaliser icons, drawn in the upper part of the
// square (y from 5 to 15) so that the frequency and gain markers fit below
// or beside them.
void response (Icon& i, const juce::String& type, float top = 5.0f, float bottom = 15.0f)
{
    // The peak's flat parts sit 2 below the middle: top 5 and bottom 15 give mid 10, flats at 12
    // and the peak's control point at 2, which the curve approaches but does not reach.
    const auto mid = (top + bottom) * 0.5f;

    // Each type is one smooth curve across the square. Three points in a row give a straight run;
    // the shelves' vertical pair at x 12 gives a step that the midpoint rule rounds off. A smaller
    // y is drawn higher. A type not in this chain draws nothing.
    if (type == "pk")
        i.smooth ({ { 2, mid + 2 }, { 8, mid + 2 }, { 12, top - 3 }, { 16, mid + 2 }, { 22, mid + 2 } });
    else if (type == "ls")
        i.smooth ({ { 2, top }, { 7, top }, { 12, top }, { 12, bottom }, { 17, bottom }, { 22, bottom } });
    else if (type == "hs")
        i.smooth ({ { 2, bottom }, { 7, bottom }, { 12, bottom }, { 12, top }, { 17, top }, { 22, top } });
    else if (type == "bp")
        i.smooth ({ { 2, bottom }, { 9, bottom }, { 12, top - 4 }, { 15, bottom }, { 22, bottom } });
    else if (type == "lp")
        i.smooth ({ { 2, top }, { 10, top }, { 16, top }, { 19, bottom + 2 } });
    else if (type == "hp")
        i.smooth ({ { 5, bottom + 2 }, { 8, top }, { 14, top }, { 22, top } });
    else if (type == "nt")
        i.smooth ({ { 2, top }, { 9, top }, { 12, bottom + 5 }, { 15, top }, { 22, top } });
}

// A horizontal double arrow under the response at y 20, its 2.5-unit heads pointing left (270) and
// right (90).
void frequencyMarker (Icon& i)
{
    i.line (6, 20, 18, 20);
    i.arrowHead (6, 20, 270, 2.5f);
    i.arrowHead (18, 20, 90, 2.5f);
}

// A vertical double arrow at x 21, its heads pointing up (0) at y 12 and down (180) at y 22.
void gainMarker (Icon& i)
{
    i.line (21, 12, 21, 22);
    i.arrowHead (21, 12, 0, 2.5f);
    i.arrowHead (21, 22, 180, 2.5f);
}

/** A letter of the channel icons, in a 24-unit square. */
void letter (Icon& i, juce::juce_wchar c)
{
    // Only the four letters below are drawn; any other character leaves the icon empty.
    switch (c)
    {
        case 'L':
            i.poly ({ { 8, 4 }, { 8, 20 }, { 17, 20 } });
            break;
        // The R's bowl is a half circle of radius 4.5 round (13, 8.5), running from twelve to six
        // o'clock, so it meets the top bar at y 4 and the middle bar at y 13.
        case 'R':
            i.poly ({ { 7, 20 }, { 7, 4 }, { 13, 4 } });
            i.arc (13, 8.5f, 4.5f, 0, 180);
            i.poly ({ { 13, 13 }, { 7, 13 } });
            i.line (12, 13, 17, 20);
            break;
        case 'M':
            i.poly ({ { 5, 20 }, { 5, 4 }, { 12, 14 }, { 19, 4 }, { 19, 20 } });
            break;
        case 'S':
            i.smooth ({ { 17, 6 },
                        { 15, 3.5f },
                        { 12, 4 },
                        { 6, 4.5f },
                        { 7, 10 },
                        { 12, 12 },
                        { 18, 14 },
                        { 17, 19.5f },
                        { 12, 20 },
                        { 8, 20.5f },
                        { 6, 18 } });
            break;
        default:
            break;
    }
}

using Painter = std::function<void (Icon&)>;

// Built on the first call and kept for the program's life. The order of the pairs is the order of
// the paths in the written sheet, and each name becomes a path id.
const std::vector<std::pair<const char*, Painter>>& icons()
{
    static const std::vector<std::pair<const char*, Painter>> list = {
        // Editor frame, presets and chain.
        { "gear",
          [] (Icon& i)
          {
              i.circle (12, 12, 3);
              i.circle (12, 12, 6.5f);

              // Eight teeth, 45 degrees apart, each a radial line from the outer circle at 6.5 out
              // to 9.5; k = 2 gives angle pi/2 and a tooth from (18.5, 12) to (21.5, 12).
              for (int k = 0; k < 8; ++k)
              {
                  const auto a = (float) k * pi / 4.0f;
                  i.line (12 + 6.5f * std::sin (a), 12 - 6.5f * std::cos (a), 12 + 9.5f * std::sin (a),
                          12 - 9.5f * std::cos (a));
              }
          } },
        { "logo",
          [] (Icon& i)
          {
              i.circle (12, 12, 9.5f);
              i.smooth ({ { 4, 12 }, { 6, 6 }, { 9, 6 }, { 12, 12 }, { 15, 18 }, { 18, 18 }, { 20, 12 } });
          } },
        { "TORVIKicon",
          [] (Icon& i)
          {
              // Three vertical tracks as strokes; their knobs are fills, so they stay solid
              // rounded rectangles instead of being outlined.
              for (float x : { 6.0f, 12.0f, 18.0f })
                  i.line (x, 3, x, 21);

              i.width = 2.0f;
              i.fills.addRoundedRectangle (3.5f, 13, 5, 3, 1);
              i.fills.addRoundedRectangle (9.5f, 6, 5, 3, 1);
              i.fills.addRoundedRectangle (15.5f, 10, 5, 3, 1);
          } },
        { "power",
          [] (Icon& i)
          {
              // The ring's gap runs from 320 through twelve o'clock to 40 degrees; its top would
              // lie at y 5, and the line drops through the gap.
              i.arc (12, 13, 8, 40, 320);
              i.line (12, 3, 12, 12);
          } },
        { "left",
          [] (Icon& i) {
              i.poly ({ { 15, 5 }, { 8, 12 }, { 15, 19 } });
          } },
        { "right",
          [] (Icon& i) {
              i.poly ({ { 9, 5 }, { 16, 12 }, { 9, 19 } });
          } },
        { "load",
          [] (Icon& i)
          {
              // A closed outline with a raised tab at the top left, crossed by a rule at y 11.
              i.poly ({ { 3, 19 }, { 3, 5 }, { 9, 5 }, { 11, 7.5f }, { 21, 7.5f }, { 21, 19 } }, true);
              i.line (3, 11, 21, 11);
          } },
        { "save",
          [] (Icon& i)
          {
              i.poly ({ { 4, 15 }, { 4, 20 }, { 20, 20 }, { 20, 15 } });
              i.line (12, 3, 12, 14);
              // Direction 180 points down; the tip at 14.5 lies just past the shaft's end at 14.
              i.arrowHead (12, 14.5f, 180, 5);
          } },
        { "snapshot",
          [] (Icon& i)
          {
              i.box (3, 7, 18, 13, 2);
              i.poly ({ { 8, 7 }, { 9.5f, 4 }, { 14.5f, 4 }, { 16, 7 } });
              i.circle (12, 13.5f, 3.5f);
          } },
        { "delete",
          [] (Icon& i)
          {
              i.line (4, 6, 20, 6);
              i.poly ({ { 9, 6 }, { 9, 3.5f }, { 15, 3.5f }, { 15, 6 } });
              i.poly ({ { 6, 6 }, { 7, 21 }, { 17, 21 }, { 18, 6 } });
              i.line (10.5f, 10, 10.5f, 17);
              i.line (13.5f, 10, 13.5f, 17);
          } },
        { "top",
          [] (Icon& i)
          {
              i.line (5, 4, 19, 4);
              i.line (12, 9, 12, 21);
              i.arrowHead (12, 8.5f, 0, 5);
          } },
        { "bottom",
          [] (Icon& i)
          {
              i.line (5, 20, 19, 20);
              i.line (12, 3, 12, 15);
              i.arrowHead (12, 15.5f, 180, 5);
          } },
        { "solo",
          [] (Icon& i)
          {
              // 270 to 450 runs from nine o'clock over the top to three o'clock, an upper half
              // circle over the two boxes.
              i.arc (12, 13, 8, 270, 450);
              i.box (3, 13, 4, 7, 1.5f);
              i.box (17, 13, 4, 7, 1.5f);
          } },
        { "x",
          [] (Icon& i)
          {
              i.line (6, 6, 18, 18);
              i.line (18, 6, 6, 18);
          } },
        { "user",
          [] (Icon& i)
          {
              i.circle (12, 8, 4);
              // The arc belongs to a circle centred at y 21, so only its top shows: its ends at
              // 280 and 440 degrees lie near (4.12, 19.61) and (19.88, 19.61).
              i.arc (12, 21, 8, 280, 440);
          } },
        { "checked",
          [] (Icon& i) {
              i.poly ({ { 4, 12.5f }, { 9.5f, 18 }, { 20, 6 } });
          } },
        { "semiChecked",
          [] (Icon& i)
          {
              i.poly ({ { 4, 12.5f }, { 9.5f, 18 }, { 20, 6 } });
              i.dot (19, 18, 2);
          } },
        { "star",
          [] (Icon& i)
          {
              juce::Path star;
              // Five points with inner radius 4 and outer radius 9.5, added to the strokes so the
              // star is drawn as an outline, not a solid shape.
              star.addStar ({ 12, 12.5f }, 5, 4, 9.5f, 0);
              i.strokes.addPath (star);
          } },
        { "fx",
          [] (Icon& i)
          {
              i.box (3, 4, 18, 16, 3);
              i.smooth ({ { 6, 12 }, { 8, 6 }, { 10, 6 }, { 12, 12 }, { 14, 18 }, { 16, 18 }, { 18, 12 } });
          } },
        { "wave",
          [] (Icon& i)
          {
              i.smooth ({ { 2, 12 },
                          { 4.5f, 4 },
                          { 7, 4 },
                          { 9.5f, 12 },
                          { 12, 20 },
                          { 14.5f, 20 },
                          { 17, 12 },
                          { 19.5f, 4 },
                          { 22, 4 } });
          } },
        { "lock",
          [] (Icon& i)
          {
              i.box (5, 11, 14, 10, 2);
              i.arc (12, 8, 4.5f, 270, 450);
              i.line (7.5f, 8, 7.5f, 11);
              i.line (16.5f, 8, 16.5f, 11);
              i.dot (12, 16, 1.6f);
          } },

        // Levels and the dry path.
        { "volume",
          [] (Icon& i)
          {
              i.poly ({ { 3, 9 }, { 7, 9 }, { 12, 4.5f }, { 12, 19.5f }, { 7, 15 }, { 3, 15 } }, true);
              // Two concentric arcs from 45 to 135 degrees, on the right of the speaker, at radii
              // 4 and 8.
              i.arc (13, 12, 4, 45, 135);
              i.arc (13, 12, 8, 45, 135);
          } },
        { "dry",
          [] (Icon& i)
          {
              // A closed drop: quadratic sides from the top point (12, 3) and two cubic halves
              // meeting at the bottom, y 21.5.
              i.strokes.startNewSubPath (12, 3);
              i.strokes.quadraticTo (5, 11, 5, 15);
              i.strokes.cubicTo (5, 19, 8, 21.5f, 12, 21.5f);
              i.strokes.cubicTo (16, 21.5f, 19, 19, 19, 15);
              i.strokes.quadraticTo (19, 11, 12, 3);
              i.strokes.closeSubPath();
              i.line (8.5f, 16, 15.5f, 16);
          } },
        { "percentage",
          [] (Icon& i)
          {
              i.circle (7, 7, 2.5f);
              i.circle (17, 17, 2.5f);
              i.line (18, 5, 6, 19);
          } },
        { "gauge",
          [] (Icon& i)
          {
              i.arc (12, 15, 9, 270, 450);
              i.line (12, 15, 17, 9);
              i.dot (12, 15, 2);
              i.line (3, 19, 21, 19);
          } },

        // Compressor.
        { "threshold",
          [] (Icon& i)
          {
              i.line (2, 9, 22, 9);
              i.poly ({ { 3, 20 }, { 7, 13 }, { 10, 17 }, { 14, 5 }, { 17, 15 }, { 21, 11 } });
          } },
        { "ratio",
          [] (Icon& i)
          {
              i.poly ({ { 3, 3 }, { 3, 21 }, { 21, 21 } });
              // The curve leaves the axes' corner and bends at (12, 12) to a shallower slope.
              i.poly ({ { 3, 21 }, { 12, 12 }, { 21, 9 } });
          } },
        { "knee",
          [] (Icon& i)
          {
              i.poly ({ { 3, 3 }, { 3, 21 }, { 21, 21 } });
              // Drawn by hand so the bend near (12, 12) is a quadratic curve, not a corner.
              i.strokes.startNewSubPath (3, 21);
              i.strokes.lineTo (9, 15);
              i.strokes.quadraticTo (12, 12, 16, 11);
              i.strokes.lineTo (21, 10);
          } },
        { "attack",
          [] (Icon& i)
          {
              i.line (2, 20, 22, 20);
              i.strokes.startNewSubPath (3, 20);
              i.strokes.quadraticTo (6, 5, 12, 5);
              i.strokes.lineTo (21, 5);
          } },
        { "release",
          [] (Icon& i)
          {
              i.line (2, 20, 22, 20);
              i.strokes.startNewSubPath (3, 5);
              i.strokes.lineTo (10, 5);
              i.strokes.quadraticTo (13, 19, 21, 19);
          } },
        { "makeup",
          [] (Icon& i)
          {
              i.line (4, 21, 20, 21);
              i.line (12, 17, 12, 4);
              i.arrowHead (12, 3.5f, 0, 5);
          } },
        { "ms",
          [] (Icon& i)
          {
              i.circle (9, 12, 6);
              i.circle (15, 12, 6);
          } },

        // Equaliser bands and their parameters.
        { "eqFreq",
          [] (Icon& i)
          {
              // These two keep the default response height, 5 to 15, which leaves room for the
              // markers; the single band icons further down pass their own heights.
              response (i, "pk");
              frequencyMarker (i);
          } },
        { "eqGain",
          [] (Icon& i)
          {
              response (i, "pk");
              gainMarker (i);
          } },
        { "q",
          [] (Icon& i)
          {
              // A narrow peak toward y 3 over a short bar at y 21.
              i.smooth ({ { 2, 18 }, { 8, 18 }, { 12, 3 }, { 16, 18 }, { 22, 18 } });
              i.line (8.5f, 21, 15.5f, 21);
          } },
        { "pk", [] (Icon& i) { response (i, "pk", 8, 16); } },
        { "ls", [] (Icon& i) { response (i, "ls", 7, 17); } },
        { "hs", [] (Icon& i) { response (i, "hs", 7, 17); } },
        { "bp", [] (Icon& i) { response (i, "bp", 8, 18); } },
        { "lp", [] (Icon& i) { response (i, "lp", 7, 17); } },
        { "hp", [] (Icon& i) { response (i, "hp", 7, 17); } },
        { "nt", [] (Icon& i) { response (i, "nt", 7, 12); } },
        { "empty", [] (Icon&) {} },

        // Target channels.
        { "c_all",
          [] (Icon& i)
          {
              // Two overlapping rings, each with a solid dot at its centre.
              i.circle (8, 12, 5);
              i.circle (16, 12, 5);
              i.dot (8, 12, 1.5f);
              i.dot (16, 12, 1.5f);
          } },
        { "c_left", [] (Icon& i) { letter (i, 'L'); } },
        { "c_right", [] (Icon& i) { letter (i, 'R'); } },
        { "c_mid", [] (Icon& i) { letter (i, 'M'); } },
        { "c_side", [] (Icon& i) { letter (i, 'S'); } },
    };

    return list;
}

/** The frequency and gain icons of each band type: its response with the
    marker of the parameter. Types without gain show no picture. */
void addBandIcons (std::vector<std::pair<juce::String, Icon>>& out)
{
    // Every type gets a frequency icon named like pk-freq, with the default response height so the
    // marker at y 20 fits below it.
    for (auto* type : { "pk", "ls", "hs", "bp", "lp", "hp", "nt" })
    {
        Icon frequency;
        response (frequency, type);
        frequencyMarker (frequency);
        out.emplace_back (juce::String (type) + "-freq", frequency);
    }

    // Only the peak and the two shelves get a gain icon, such as hs-gain.
    for (auto* type : { "pk", "ls", "hs" })
    {
        Icon gain;
        response (gain, type);
        gainMarker (gain);
        out.emplace_back (juce::String (type) + "-gain", gain);
    }
}

juce::String number (float v)
{
    // Two decimals, then trailing zeros and a bare point are trimmed while a point remains: 3.50
    // gives 3.5 and 20.00 gives 20, while 10 has no point and keeps its zero.
    auto text = juce::String (v, 2);

    while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
        text = text.dropLastCharacters (1);

    // A tiny negative value rounds to -0.00 and trims to -0, which is written as 0.
    return text == "-0" ? juce::String ("0") : text;
}

/** SVG path data of a filled outline, prefixed by moves to the corners of
    the 24-unit square. */
juce::String toSvgPathData (const juce::Path& path)
{
    // Two moves that draw nothing give every path the same 0-to-24 bounds.
    juce::String d ("M0 0M24 24");
    juce::Path::Iterator it (path);

    // Absolute coordinates, x and y separated by a space.
    auto pt = [] (float x, float y) { return number (x) + " " + number (y); };

    // Walks the path's elements in order and writes each as its SVG command: M, L, Q (control
    // point, then end), C (two control points, then end) or Z.
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                d << "M" << pt (it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo:
                d << "L" << pt (it.x1, it.y1);
                break;
            case juce::Path::Iterator::quadraticTo:
                d << "Q" << pt (it.x1, it.y1) << " " << pt (it.x2, it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                d << "C" << pt (it.x1, it.y1) << " " << pt (it.x2, it.y2) << " " << pt (it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath:
                d << "Z";
                break;
        }
    }

    return d;
}

juce::Path outline (const Icon& icon)
{
    juce::Path result;
    // Curved joins and round caps at the icon's width; the last argument raises the accuracy with
    // which curves are flattened, as the coordinates span only 24 units.
    juce::PathStrokeType (icon.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (result, icon.strokes, {}, 4.0f);
    // Fills are appended after stroking, so they never get an outline of their own and are filled
    // together with the stroked outline.
    result.addPath (icon.fills);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument, the output file; anything else prints the usage and exits with 2.
    if (argc != 2)
    {
        std::cerr << "usage: torvik_make_icons OUTPUT.svg\n";
        return 2;
    }

    std::vector<std::pair<juce::String, Icon>> all;

    // Each painter draws into a fresh Icon, which is then stored under its name.
    for (auto& [name, paint] : icons())
    {
        Icon icon;
        paint (icon);
        all.emplace_back (name, icon);
    }

    // The generated band icons follow all listed icons in the sheet.
    addBandIcons (all);

    // One 24-unit square holds every icon, each as its own path carrying its name as id.
    juce::XmlElement svg ("svg");
    svg.setAttribute ("xmlns", "http://www.w3.org/2000/svg");
    svg.setAttribute ("viewBox", "0 0 24 24");
    svg.setAttribute ("width", 24);
    svg.setAttribute ("height", 24);
    auto* group = svg.createNewChildElement ("g");
    // The white fill is set once on the group and applies to every path, since the paths set no
    // fill of their own.
    group->setAttribute ("fill", "#ffffff");

    for (auto& [name, icon] : all)
    {
        auto* path = group->createNewChildElement ("path");
        path->setAttribute ("id", name);
        path->setAttribute ("d", toSvgPathData (outline (icon)));
    }

    juce::XmlElement::TextFormat format;
    format.customHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- The editor's icons: one filled path per icon, 24 units square.\n"
                          "     Made by tools/MakeIcons.cpp; edit that and run torvik_make_icons. -->";
    format.lineWrapLength = 0;

    // A relative output path is taken from the current directory.
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! svg.writeTo (file, format))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    // The count includes the generated band icons.
    std::cout << all.size() << " icons written to " << file.getFullPathName() << "\n";
    return 0;
}
