/*
 * Collects a reduced picture of one render while it runs, and draws it as a PNG. Each pixel column
 * of the plot stands for an equal share of the frames. `addInput` and `addOutput` fold samples
 * into a per-column low and high, and `addGainReduction` keeps the deepest reduction per column.
 * `draw` paints the title, the input, output and gain-reduction lanes, and the time axis from
 * those columns and the summary; `write` encodes that image to a file. The constructor needs the
 * total frame count up front, because every column mapping divides by it.
 */
#include "RenderReport.h"

#include "params/ValueText.h"

#include <cmath>

namespace
{
// Picture layout in pixels: labels to the left of the lanes, a title block
// on top and the time axis below.
constexpr int leftMargin = 110, rightMargin = 20;
// There is one plot column per pixel across the lanes, between the label margin and the right
// margin.
constexpr int plotWidth = RenderReport::width - leftMargin - rightMargin;
const juce::Rectangle<int> titleArea (16, 8, RenderReport::width - 32, 44);
const juce::Rectangle<int> inputLane (leftMargin, 64, plotWidth, 200);
const juce::Rectangle<int> outputLane (leftMargin, 280, plotWidth, 200);
const juce::Rectangle<int> reductionLane (leftMargin, 496, plotWidth, 160);
const juce::Rectangle<int> timeAxis (leftMargin, 656, plotWidth, 40);

const juce::Colour background (0xff16181c), laneBackground (0xff1f2228), gridColour (0xff343842),
    textColour (0xffd8dce4), dimTextColour (0xff8a909c), inputColour (0xff79aee6), outputColour (0xff8fd18f),
    reductionColour (0xfff0a050), clipColour (0xffff5050);

// Silence measures minus infinity and is printed as "-inf".
juce::String dbText (double dB) { return std::isfinite (dB) ? ValueText::format (dB, 1) : juce::String ("-inf"); }

juce::String levelsText (const SignalLevels& levels)
{
    return "peak " + dbText (levels.peakDbfs()) + " dBFS   RMS " + dbText (levels.rmsDbfs()) + " dBFS";
}

/** A tick spacing in seconds that puts at most about ten ticks on the axis. */
double tickSpacing (double totalSeconds)
{
    // This returns the first step that gives at most ten ticks. For 37 s: 37/2 = 18.5 is too many,
    // 37/5 = 7.4 fits, so the step is 5 s. Lengths over 6000 s fall through to 1800 s.
    for (auto step : { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0 })
        if (totalSeconds / step <= 10.0)
            return step;

    return 1800.0;
}

juce::String timeText (double seconds, double step)
{
    // From one minute on, times read as minutes and seconds, so 90 s reads "1:30".
    if (seconds >= 60.0)
    {
        const auto minutes = (int) (seconds / 60.0);
        const auto rest = seconds - 60.0 * minutes;
        return juce::String (minutes) + ":" + juce::String ((int) std::round (rest)).paddedLeft ('0', 2);
    }

    // Finer steps get more decimals: a 0.05 step gives 2, a 0.5 step gives 1, and a 5 step gives
    // none.
    return ValueText::format (seconds, step < 0.1 ? 2 : (step < 1.0 ? 1 : 0)) + " s";
}
} // namespace

// numFrames is at least 1, so the division in columnOf works for an empty render. A reduction
// value of -1 marks a column that has no reading yet.
RenderReport::RenderReport (juce::int64 frames) :
    numFrames (std::max<juce::int64> (1, frames)),
    input ((size_t) plotWidth),
    output ((size_t) plotWidth),
    reduction ((size_t) plotWidth, -1.0f)
{
}

int RenderReport::columnOf (juce::int64 frame) const noexcept
{
    // The multiplication happens in 64 bits before the division, so long files do not overflow.
    // Frame 24000 of 48000 lands in the middle column, and frames past the end clamp to the last
    // column.
    return (int) juce::jlimit<juce::int64> (0, plotWidth - 1, frame * plotWidth / numFrames);
}

void RenderReport::addWave (std::vector<Column>& wave, const float* const* channels, int numChannels,
                            juce::int64 firstFrame, int start, int frames)
{
    // All channels fold into the same columns, so a lane shows the envelope across every channel.
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < frames; ++n)
        {
            auto& column = wave[(size_t) columnOf (firstFrame + n)];
            const auto x = channels[c][start + n];
            column.low = std::min (column.low, x);
            column.high = std::max (column.high, x);
        }
}

// firstFrame is the position in the whole file and start the offset inside the passed buffers, so
// a block can be added from part of a buffer.
void RenderReport::addInput (const float* const* channels, int numChannels, juce::int64 firstFrame, int start,
                             int frames)
{
    addWave (input, channels, numChannels, firstFrame, start, frames);
}

void RenderReport::addOutput (const float* const* channels, int numChannels, juce::int64 firstFrame, int start,
                              int frames)
{
    addWave (output, channels, numChannels, firstFrame, start, frames);
}

void RenderReport::addGainReduction (juce::int64 firstFrame, int frames, float decibels)
{
    // Empty blocks and non-finite readings are ignored, and negative readings count as 0 dB.
    if (frames <= 0 || ! std::isfinite (decibels))
        return;

    const auto value = std::max (0.0f, decibels);

    // The reading reaches every column the block spans, and a block shorter than a column touches
    // just one column.
    for (auto c = columnOf (firstFrame); c <= columnOf (firstFrame + frames - 1); ++c)
        reduction[(size_t) c] = std::max (reduction[(size_t) c], value);
}

void RenderReport::drawWave (juce::Graphics& g, const std::vector<Column>& wave, juce::Rectangle<int> area,
                             juce::Colour colour) const
{
    const auto centre = (float) area.getCentreY();
    const auto half = (float) area.getHeight() * 0.5f;

    g.setColour (gridColour);
    for (auto level : { -0.5f, 0.0f, 0.5f })
        g.drawHorizontalLine ((int) (centre - level * half), (float) area.getX(), (float) area.getRight());

    for (int c = 0; c < plotWidth; ++c)
    {
        const auto& column = wave[(size_t) c];
        // Peaks are clamped to full scale so that they stay inside the lane. Columns beyond full
        // scale are coloured as clipped instead.
        const auto top = centre - juce::jlimit (-1.0f, 1.0f, column.high) * half;
        const auto bottom = centre - juce::jlimit (-1.0f, 1.0f, column.low) * half;
        const auto clipped = column.high > 1.0f || column.low < -1.0f;

        g.setColour (clipped ? clipColour : colour);
        // The bar is at least one pixel tall, so silence still shows as a line at the centre.
        g.fillRect ((float) (area.getX() + c), top, 1.0f, std::max (1.0f, bottom - top));
    }
}

void RenderReport::drawReduction (juce::Graphics& g, juce::Rectangle<int> area, float maximumDb) const
{
    g.setFont (12.0f);

    for (int i = 0; i <= 2; ++i)
    {
        // Grid lines are drawn at the top, the middle and the bottom of the lane.
        const auto y = area.getY() + area.getHeight() * i / 2;
        g.setColour (gridColour);
        g.drawHorizontalLine (y, (float) area.getX(), (float) area.getRight());
    }

    g.setColour (reductionColour);
    // held carries the last reading across columns that got none, starting from no reduction.
    float held = 0.0f;

    for (int c = 0; c < plotWidth; ++c)
    {
        // A block covers several columns at most; a column between two
        // readings shows the last one.
        if (reduction[(size_t) c] >= 0.0f)
            held = reduction[(size_t) c];

        // The bar grows down from the top of the lane in proportion to held / maximumDb and stops
        // at the lane's height.
        const auto depth = std::min (1.0f, held / maximumDb) * (float) area.getHeight();
        if (depth > 0.0f)
            g.fillRect ((float) (area.getX() + c), (float) area.getY(), 1.0f, std::max (1.0f, depth));
    }

    // The scale goes on top of the curve, inside the lane: below the line
    // it names, and above the bottom one.
    g.setColour (textColour);

    for (int i = 0; i <= 2; ++i)
    {
        const auto y = area.getY() + area.getHeight() * i / 2;
        // The labels read 0, -max/2 and -max. A scale of 12 dB gives 0, -6 and -12 dB from the top
        // down.
        g.drawText (dbText (-maximumDb * (float) i / 2.0f) + " dB", area.getX() + 6, i < 2 ? y + 2 : y - 16, 60, 14,
                    juce::Justification::centredLeft);
    }
}

void RenderReport::drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> area, double sampleRate) const
{
    // This needs a positive sample rate, and numFrames is at least 1.
    const auto totalSeconds = (double) numFrames / sampleRate;
    const auto step = tickSpacing (totalSeconds);

    g.setFont (12.0f);

    // The small tolerance lets a tick that falls exactly on the end survive rounding error in i *
    // step.
    for (int i = 0; i * step <= totalSeconds + 1e-9; ++i)
    {
        const auto seconds = i * step;
        const auto x = area.getX() + (int) std::round (seconds / totalSeconds * plotWidth);

        g.setColour (gridColour);
        // Each tick's grid line runs from the top of the input lane down across every lane to the
        // axis.
        g.drawVerticalLine (x, (float) inputLane.getY(), (float) area.getY() + 6.0f);
        g.setColour (dimTextColour);
        g.drawText (timeText (seconds, step), x - 40, area.getY() + 8, 80, 16, juce::Justification::centred);
    }
}

juce::Image RenderReport::draw (const RenderSummary& summary) const
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);

    g.fillAll (background);

    g.setColour (textColour);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText ("TORVIK  " + summary.inputName + "  ->  " + summary.outputName, titleArea.withHeight (22),
                juce::Justification::centredLeft);

    juce::String details;
    details << ValueText::format ((double) summary.numFrames / summary.sampleRate, 2) << " s, "
            << juce::String (summary.sampleRate, 0) << " Hz, " << summary.numChannels << " ch, latency "
            << summary.latencySamples << " samples (compensated)";

    if (summary.preset.isNotEmpty())
        details << ", preset " << summary.preset;

    if (! summary.settings.isEmpty())
        details << ", " << summary.settings.joinIntoString (", ");

    g.setColour (dimTextColour);
    g.setFont (13.0f);
    g.drawText (details, titleArea.withTrimmedTop (24), juce::Justification::centredLeft);

    // The scale rounds the maximum up to a multiple of 3 dB, with 6 dB as the least. A maximum of
    // 7.2 dB gives ceil(2.4) = 3, so 9 dB; a maximum of 2 dB gives 6 dB.
    const auto reductionScale = summary.maxGainReductionDb.has_value()
                                    ? std::max (6.0f, 3.0f * std::ceil (*summary.maxGainReductionDb / 3.0f))
                                    : 6.0f;

    struct Lane
    {
        juce::Rectangle<int> area;
        juce::String name, info;
    };

    const Lane lanes[] = {
        { inputLane, "input", levelsText (summary.in) },
        { outputLane, "output", levelsText (summary.out) },
        { reductionLane, "gain reduction",
          summary.maxGainReductionDb.has_value() ? "max " + dbText (*summary.maxGainReductionDb) + " dB"
                                                 : juce::String ("no meter") },
    };

    for (const auto& lane : lanes)
    {
        g.setColour (laneBackground);
        g.fillRect (lane.area);

        g.setColour (textColour);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawFittedText (lane.name, 8, lane.area.getY(), leftMargin - 16, 36, juce::Justification::topLeft, 2);
        g.setColour (dimTextColour);
        g.setFont (12.0f);
        g.drawText (lane.info, lane.area.getX() + 8, lane.area.getY() + 4, lane.area.getWidth() - 16, 16,
                    juce::Justification::topRight);
    }

    drawWave (g, input, inputLane, inputColour);
    drawWave (g, output, outputLane, outputColour);

    // Without a meter reading, the lane keeps only its background and the "no meter" note.
    if (summary.maxGainReductionDb.has_value())
        drawReduction (g, reductionLane, reductionScale);

    drawTimeAxis (g, timeAxis, summary.sampleRate);
    return image;
}

// The picture is drawn before the file is opened. Because FileOutputStream opens an existing file
// at its end, the stream is rewound and truncated so the PNG replaces the old contents.
juce::Result RenderReport::write (const RenderSummary& summary, const juce::File& file) const
{
    const auto image = draw (summary);
    juce::FileOutputStream stream (file);

    if (stream.failedToOpen() || ! stream.setPosition (0) || ! stream.truncate().wasOk())
        return juce::Result::fail ("cannot write the report " + file.getFullPathName());

    juce::PNGImageFormat png;

    if (! png.writeImageToStream (image, stream))
        return juce::Result::fail ("cannot encode the report picture");

    // The flush comes before the status check, so errors from buffered writes are reported.
    stream.flush();

    if (stream.getStatus().failed())
        return juce::Result::fail ("cannot write the report " + file.getFullPathName() + ": " +
                                   stream.getStatus().getErrorMessage());

    return juce::Result::ok();
}
