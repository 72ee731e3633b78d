// The value-to-text rules of the number boxes, as tables.
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Rows of name, value and expected text go straight into the static textFor functions of the
// slider classes, so no slider is created and no paint call is needed. Values outside the normal
// span, NaN and infinities sit beside ordinary ones, because these functions must return a usable
// string for them too. Rows are checked with EXPECT, so one wrong text does not hide the rows
// after it. The last test applies the same approach to barFor, which returns the bar's rectangle
// for a name, a value and a size.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The name is passed exactly as written: the trailing space in names such as "Min " or "Start " is
// part of the argument.
struct TextCase
{
    const char* name;
    double value;
    const char* expected;
};

// The value is printed with six decimals, so the row for 1.005 reads "Swing @ 1.005000" in a
// failure.
std::string describe (const TextCase& c) { return std::string (c.name) + " @ " + std::to_string (c.value); }
} // namespace

TEST (NumberBoxText, SwingAndRangeBoxes)
{
    // The "Swing" rows agree with a percentage that is cut to a whole number before 100 is taken
    // off: 0.999 gives 99 and then "-1%", while 1.005 gives 100 and then "0%" without a plus. NaN
    // counts as 0 and so reads "-100%". "Range" pads to three digits and is not capped at 100. A
    // name that is neither gives empty text.
    const TextCase cases[] = {
        { "Swing", 0.5, "-50%" },   { "Swing", 1.0, "0%" },      { "Swing", 1.005, "0%" },
        { "Swing", 1.37, "+37%" },  { "Swing", 0.0, "-100%" },   { "Swing", 1.01, "+1%" },
        { "Swing", 0.999, "-1%" },  { "Swing", -0.5, "-150%" },  { "Swing", notANumber, "-100%" },
        { "Range", 0.0, "000%" },   { "Range", 0.05, "005%" },   { "Range", 1.0, "100%" },
        { "Range", 0.5, "050%" },   { "Range", 0.999, "099%" },  { "Range", notANumber, "000%" },
        { "Range", 2.0, "200%" },   { "Other", 0.5, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoxCLAF_NumbBoxSlider::textFor (c.name, c.value), juce::String (c.expected)) << describe (c);

    // Infinite values give finite text, never "infinity".
    EXPECT_FALSE (NoxCLAF_NumbBoxSlider::textFor ("Swing", infinity).containsIgnoreCase ("inf"));
    EXPECT_FALSE (NoxCLAF_NumbBoxSlider::textFor ("Range", -infinity).containsIgnoreCase ("inf"));
}

TEST (NumberBoxText, MatrixAndSmoothingKnobsDropTheSign)
{
    // The sign is dropped and the digits are cut, not rounded: -0.25 reads "025%" and 0.999 reads
    // "099%".
    const TextCase cases[] = {
        { "Min ", 0.5, "Min   :   050%" },     { "Range ", 1.0, "Range   :   100%" },
        { "Min ", -0.25, "Min   :   025%" },   { "Min ", 0.0, "Min   :   000%" },
        { "Min ", -1.0, "Min   :   100%" },    { "Min ", 0.999, "Min   :   099%" },
        { "Min ", notANumber, "Min   :   000%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoxCLAF_MinRngSlider::textFor (c.name, c.value), juce::String (c.expected)) << describe (c);

    // The smoothing knob takes no name, since its label is fixed. Its digits follow the same rule
    // as the matrix knobs.
    EXPECT_EQ (NoxMod2_CLAF_SmthSlider::textFor (0.5), juce::String ("Smooth  :   050%"));
    EXPECT_EQ (NoxMod2_CLAF_SmthSlider::textFor (-0.25), juce::String ("Smooth  :   025%"));
    EXPECT_EQ (NoxMod2_CLAF_SmthSlider::textFor (1.0), juce::String ("Smooth  :   100%"));
    EXPECT_EQ (NoxMod2_CLAF_SmthSlider::textFor (notANumber), juce::String ("Smooth  :   000%"));
}

TEST (NumberBoxText, ModulatorRatePercentAndOffset)
{
    // The suffix is a separate input because it decides whether "LFO Rate" reads as a note length
    // or as a frequency.
    struct Case
    {
        const char* name;
        const char* suffix;
        double value;
        const char* expected;
    };
    // An empty suffix gives note lengths just as "sync" does; only the "nosync" rows are in Hz.
    // The frequency rises by equal ratios from 0.01 to 20, so the middle is 0.01 * sqrt (2000) =
    // 0.447 and not about 10. "Offset" has its zero at 0.5 and, unlike "Swing", writes no plus
    // sign: 0.75 reads "50%".
    const Case cases[] = {
        { "LFO Rate", "sync", 0.0, "16/1" },    { "LFO Rate", "sync", 1.0, "1/64" },
        { "LFO Rate", "sync", 0.5, "1/2T" },    { "LFO Rate", "", 0.04, "8/1" },
        // Outside 0..1 the note-length index stays within the 27 names.
        { "LFO Rate", "sync", 1.5, "1/64" },    { "LFO Rate", "sync", -0.5, "16/1" },
        { "LFO Rate", "sync", notANumber, "16/1" },    { "LFO Rate", "sync", infinity, "1/64" },
        { "LFO Rate", "sync", -infinity, "16/1" },
        { "LFO Rate", "nosync", 0.0, "0.01Hz" }, { "LFO Rate", "nosync", 1.0, "20Hz" },
        { "LFO Rate", "nosync", 0.5, "0.447Hz" }, { "LFO Rate", "nosync", 3.0, "20Hz" },
        { "LFO Rate", "nosync", -1.0, "0.01Hz" },
        { "Percent", "", 0.0, "0%" },           { "Percent", "", 0.5, "50%" },
        { "Percent", "", 1.0, "100%" },         { "Percent", "", 0.999, "99%" },
        { "Offset", "", 0.5, "0%" },            { "Offset", "", 0.0, "-100%" },
        { "Offset", "", 1.0, "100%" },          { "Offset", "", 0.75, "50%" },
        { "Offset", "", notANumber, "-100%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::textFor (c.name, c.suffix, c.value), juce::String (c.expected))
            << c.name << " " << c.suffix << " @ " << c.value;

    EXPECT_FALSE (NoxMod2_CLAF_NumbBoxSlider::textFor ("LFO Rate", "nosync", infinity).containsIgnoreCase ("inf"));

    const auto& names = NoxMod2_CLAF_NumbBoxSlider::getSyncRateNames();
    // A list of another length ends the test here, before fixed positions are read from it.
    ASSERT_EQ (names.size(), 27);
    EXPECT_EQ (names[3], juce::String ("2/1D"));
    EXPECT_EQ (names[18], juce::String ("1/16D"));
    // The top value must map to the last valid index, 26, and not to the count of 27.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::syncRateIndex (1.0), 26);
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::syncRateIndex (0.5), 13);
}

TEST (NumberBoxText, StepLfoAndEnvelopeBoxes)
{
    // "Start " and "Size " count from 0 inside and from 1 on screen, with the fraction cut first:
    // 3.7 becomes 3 and reads 4. "loopSpdHz" runs by ratio from 0.01 to 10, so 0.5 gives 0.01 *
    // sqrt (1000) = 0.316. "stepratemode2" is x1 at the middle and linear above it: 0.75 gives 1 +
    // 0.5 * 19 = 10.5. "Swing" is neutral at 0.5 here, not at 1.0 as in NoxCLAF_NumbBoxSlider. A
    // name without a rule comes back as its own text.
    const TextCase cases[] = {
        { "Start ", 0.0, "Start  1" },       { "Size ", 15.0, "Size  16" },     { "Start ", 3.7, "Start  4" },
        { "Start ", notANumber, "Start  1" },       { "loopSpdHz", 0.0, "0.01 Hz" },   { "loopSpdHz", 0.5, "0.316 Hz" },
        { "loopSpdHz", 1.0, "10 Hz" },       { "loopSpdHz", 7.0, "10 Hz" },       { "stepratemode2", 0.5, "x1" },    { "stepratemode2", 1.0, "x20" },
        { "stepratemode2", 0.0, "x0.1" },    { "stepratemode2", 0.75, "x10.5" },
        { "Swing", 0.5, "Swg   000%" },      { "Swing", 0.75, "Swg   +050%" },  { "Swing", 0.25, "Swg   -050%" },
        { "Swing", 1.0, "Swg   +100%" },     { "Swing", 0.0, "Swg   -100%" },   { "Swing", notANumber, "Swg   -100%" },
        { "Anything", 0.3, "Anything" },     { "", 0.3, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::textFor (c.name, c.value), juce::String (c.expected)) << describe (c);

    EXPECT_FALSE (NoxMod2_CLAF_NumbBoxSlider2::textFor ("Size ", infinity).containsIgnoreCase ("inf"));
    EXPECT_FALSE (NoxMod2_CLAF_NumbBoxSlider2::textFor ("stepratemode2", -infinity).containsIgnoreCase ("inf"));

    // Point heights are whole numbers: the product is cut before it is used.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor ("Start ", 25), 17);
    // The name picks the proportion: the same 25 gives 15 to 18, and a name without a rule gets
    // 16.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor ("loopSpdHz", 25), 18);
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor ("stepratemode2", 25), 15);
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor ("Swing", 25), 17);
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor ("Other", 25), 16);
}

TEST (NumberBoxText, ModulatorBarGeometry)
{
    using R = juce::Rectangle<int>;
    // From the left edge for every name but "Offset".
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::barFor ("Percent", 0.5, 100, 20), R (1, 1, 49, 18));
    // A zero value leaves a bar of no width, which counts as empty even though its height is 18.
    EXPECT_TRUE (NoxMod2_CLAF_NumbBoxSlider::barFor ("Percent", 0.0, 100, 20).isEmpty());
    // "Offset" grows from the centre of the inner width (98 / 2 + 1 = 50).
    EXPECT_TRUE (NoxMod2_CLAF_NumbBoxSlider::barFor ("Offset", 0.5, 100, 20).isEmpty());
    // The moving edge is the value times the inner width of 98, without the border pixel added. At
    // 0.0 it is therefore 0, and the bar is 50 wide.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::barFor ("Offset", 0.0, 100, 20), R (0, 1, 50, 18));
    // To the right the edge stops at 98, so the full bar is 98 - 50 = 48 wide, two less than on
    // the left.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::barFor ("Offset", 1.0, 100, 20), R (50, 1, 48, 18));
    // 0.25 * 98 = 24.5 is cut to 24, which leaves 50 - 24 = 26 for the width.
    EXPECT_EQ (NoxMod2_CLAF_NumbBoxSlider::barFor ("Offset", 0.25, 100, 20), R (24, 1, 26, 18));
    // NaN draws like 0, so no undefined width reaches the rectangle.
    EXPECT_TRUE (NoxMod2_CLAF_NumbBoxSlider::barFor ("Percent", notANumber, 100, 20).isEmpty());
}
