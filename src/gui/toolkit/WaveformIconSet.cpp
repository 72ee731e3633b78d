/*
 * Builds fixed icon paths and a map of functions that outline a step when it is drawn. The name
 * tables, the icon arrays and the builder keys share their indices, so a change of order in one
 * must be made in the others. A name is looked up to an index, which the getters and
 * buildStepShape check before using it. The LFO icons are built first because two step icons are
 * copies of them.
 */
#include "gui/toolkit/WaveformIconSet.h"

#include "gui/toolkit/NoxPathShapes.h"

#include <cmath>
#include <initializer_list>

const std::array<const char*, WaveformIconSet::numLfoIcons> WaveformIconSet::lfoIconNames {
    "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd"
};

const std::array<const char*, WaveformIconSet::numStepLfoIcons> WaveformIconSet::stepLfoIconNames {
    "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias"
};

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

using NoxPathShapes::polyline;

// Half a sine wave, wider than the icon box: it starts at (-11, 93), peaks at (50, 0) for i = 50
// and stops at i = 99, about (109.8, 90.1), a little short of the base line.
juce::Path sine()
{
    juce::Path p;
    p.startNewSubPath (-11.0f, 93.0f);
    for (int i = 0; i < 100; ++i)
        p.lineTo ((float) (-11.0 + 1.22 * i), (float) (93.0 - 93.0 * std::sin (i * pi / 100.0)));
    return p;
}

juce::Path curvedUp()
{
    juce::Path p;
    p.startNewSubPath (0.0f, 93.0f);
    for (int i = 1; i < 100; ++i)
        p.lineTo ((float) i, 93.0f - 73.0f * WaveformIconSet::sCurve (i));
    return p;
}

juce::Path pointsPath (std::initializer_list<juce::Point<float>> points, bool close)
{
    auto p = polyline (points);
    if (close)
        p.closeSubPath();
    return p;
}
} // namespace

// k makes the halves meet: at t = 0.5, 2^1.5 * 0.5^2.5 is 0.5. The second half mirrors the first,
// so 25 gives about 0.088 and 75 about 0.912. i must stay within 0 to 100; beyond that pow gets a
// negative base and returns NaN.
float WaveformIconSet::sCurve (int i)
{
    const double t = i / 100.0;
    const double k = std::pow (2.0, 1.5);
    return (float) (i <= 49 ? k * std::pow (t, 2.5) : 1.0 - k * std::pow (1.0 - t, 2.5));
}

WaveformIconSet::WaveformIconSet()
{
    // LFO icons.
    lfoIcons[0] = sine();
    lfoIcons[1] = polyline ({ { 0, 93 }, { 50, 20 }, { 100, 93 } });
    {
        juce::Path p;
        p.startNewSubPath (0.0f, 93.0f);
        for (int i = 0; i < 100; ++i)
        {
            // u climbs from 0 to 1 at i = 50 and falls back, and the exponent bends the two sides
            // differently: u is 0.5 at both i = 25 and i = 75, but y is about 79.6 on the way up
            // and 27.2 on the way down.
            const double u = 1.0 - 2.0 * std::abs (0.01 * i - 0.5);
            const double e = i <= 50 ? 2.8 : 0.5;
            p.lineTo ((float) i, (float) (93.0 - 93.0 * std::pow (u, e)));
        }
        // The loop ends at i = 99 with y still near 80, so this line brings the outline down to
        // the base.
        p.lineTo (100.0f, 93.0f);
        lfoIcons[2] = p;
    }
    lfoIcons[3] = polyline ({ { 0, 93 }, { 100, 20 } });
    lfoIcons[4] = curvedUp();
    lfoIcons[5] = polyline ({ { 0, 93 }, { 25, 37 }, { 75, 76 }, { 100, 20 } });
    lfoIcons[6] = polyline ({ { 10, 85 }, { 50, 85 }, { 50, 25 }, { 90, 25 } });
    lfoIcons[7] = polyline ({ { 0, 50 }, { 16.5f, 50 }, { 16.5f, 40 }, { 33, 40 }, { 33, 93 }, { 49.5f, 93 },
                              { 49.5f, 71 }, { 66, 71 }, { 66, 20 }, { 82.5f, 20 }, { 82.5f, 50 }, { 100, 50 } });

    // Step-LFO icons.
    stepLfoIcons[0] = lfoIcons[0];
    {
        juce::Path p;
        p.startNewSubPath (-11.0f, 0.0f);
        for (int i = 1; i <= 100; ++i)
            p.lineTo ((float) (-11.0 + 1.22 * i), (float) (93.0 * std::sin (i * pi / 100.0)));
        stepLfoIcons[1] = p;
    }
    stepLfoIcons[2] = polyline ({ { 0, 93 }, { 50, 20 }, { 100, 93 } });
    {
        // "Tri" mirrored about the line half way between 20 and 93 moved down.
        const float m = 1.5f * (93.0f - 20.0f);
        // m is 109.5, so the ends lie at 16.5 and the tip at 89.5.
        stepLfoIcons[3] = polyline ({ { 0, m - 93 }, { 50, m - 20 }, { 100, m - 93 } });
    }
    stepLfoIcons[4] = polyline ({ { 0, 93 }, { 100, 20 } });
    stepLfoIcons[5] = polyline ({ { 0, 20 }, { 100, 93 } });
    stepLfoIcons[6] = lfoIcons[4];
    {
        juce::Path p;
        p.startNewSubPath (0.0f, 20.0f);
        for (int i = 1; i < 100; ++i)
            p.lineTo ((float) i, 93.0f - 73.0f * (1.0f - sCurve (i)));
        stepLfoIcons[7] = p;
    }
    stepLfoIcons[8] = polyline ({ { 0, 93 }, { 25, 37 }, { 75, 76 }, { 100, 20 } });
    stepLfoIcons[9] = polyline ({ { 0, 20 }, { 25, 76 }, { 75, 37 }, { 100, 93 } });
    stepLfoIcons[10] = polyline ({ { 10, 85 }, { 50, 85 }, { 50, 25 }, { 90, 25 } });
    stepLfoIcons[11] = polyline ({ { 0, 20 }, { 50, 20 }, { 50, 93 }, { 100, 93 } });
    // Adds a closed bar 30 long and 1 thick rather than an open line.
    stepLfoIcons[12].addLineSegment (juce::Line<float> (35.0f, 50.0f, 65.0f, 50.0f), 1.0f);

    // Step shapes. The top of a step of level v is at (1 - v) h; the outlines
    // start and end on the bottom edge so that filling one fills the area
    // under the step. Points given without x are measured from 0: the step
    // sliders always pass x = 0.
    auto& b = stepShapeBuilders;
    // A quadratic's middle lies half way between the level of its ends and its control point, so c
    // = (1 - 2v) h, which both branches give, puts the crest at (1 - v) h when r starts at y = 0:
    // for v = 0.75 and h = 100, c is -50 and the crest 25.
    b[0] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        const float c = v <= 0.5f ? (1.0f - 2.0f * v) * h : -(2.0f * v - 1.0f) * h;
        p.clear();
        p.startNewSubPath (x, y + h);
        p.quadraticTo (x + w / 2, c, x + w, y + h);
    };
    // The control point lies as far below h as the tops of the sides lie above it, so the curve
    // dips just to h. With v = 0.5 and h = 100 the sides run from 150 up to 50, so this outline
    // starts and ends below the rectangle.
    b[1] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), w = r.getWidth(), h = r.getHeight();
        p.clear();
        p.startNewSubPath (x - 1, (1 + v) * h);
        p.lineTo (x - 1, (1 - v) * h);
        p.quadraticTo (x + w / 2, (1 + v) * h, x + w + 1, (1 - v) * h);
        p.lineTo (x + w + 1, (1 + v) * h);
    };
    b[2] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x, y + h }, { x + w / 2, (1 - v) * h }, { x + w, y + h } }, false);
    };
    b[3] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x - 1, h }, { x - 1, (1 - v) * h }, { x + w / 2, h }, { x + w + 1, (1 - v) * h }, { x + w + 1, h } },
                        false);
    };
    b[4] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x, y + h }, { x + w + 1, (1 - v) * h }, { x + w + 1, y + h } }, false);
    };
    b[5] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x - 1, y + h }, { x - 1, (1 - v) * h }, { x + w, y + h } }, false);
    };
    // Each control point shares the y of its end, so the curve leaves and arrives level. Their x
    // is a fraction of w alone, without r's x.
    b[6] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p.clear();
        p.startNewSubPath (x, y + h);
        p.cubicTo (0.6f * w, y + h, 0.4f * w, (1 - v) * h, x + w + 1, (1 - v) * h);
        p.lineTo (x + w + 1, y + h);
    };
    b[7] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p.clear();
        p.startNewSubPath (x + w, y + h);
        p.cubicTo (0.4f * w, y + h, 0.6f * w, (1 - v) * h, x - 1, (1 - v) * h);
        p.lineTo (x - 1, y + h);
    };
    // The level climbs to 0.65 v, falls back to 0.35 v and ends at v; for v = 1 and h = 100 the
    // inner points lie at y 35 and 65.
    b[8] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x, y + h }, { 0.35f * w, (1 - 0.65f * v) * h }, { 0.65f * w, (1 - 0.35f * v) * h },
                          { x + w + 1, (1 - v) * h }, { x + w + 1, y + h } },
                        false)
                .createPathWithRoundedCorners (2.0f);
    };
    b[9] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x + w, y + h }, { 0.65f * w, (1 - 0.65f * v) * h }, { 0.35f * w, (1 - 0.35f * v) * h },
                          { x - 1, (1 - v) * h }, { x - 1, y + h } },
                        false)
                .createPathWithRoundedCorners (2.0f);
    };
    // The low half runs one unit above the bottom edge.
    b[10] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x - 1, y + h - 1 }, { x + w / 2, y + h - 1 }, { x + w / 2, (1 - v) * h },
                          { x + w + 1, (1 - v) * h }, { x + w + 1, y + h - 1 } },
                        false);
    };
    b[11] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x - 1, y + h - 1 }, { x - 1, (1 - v) * h }, { x + w / 2, (1 - v) * h },
                          { x + w / 2, y + h - 1 }, { x + w + 1, y + h - 1 } },
                        false);
    };
    b[12] = [] (juce::Path& p, float v, juce::Rectangle<float> r) {
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p = pointsPath ({ { x - 1, y + h }, { x - 1, (1 - v) * h }, { x + w + 1, (1 - v) * h }, { x + w + 1, y + h } },
                        false);
    };
}

juce::Path WaveformIconSet::getLfoIcon (int index) const
{
    return juce::isPositiveAndBelow (index, numLfoIcons) ? lfoIcons[(size_t) index] : juce::Path();
}

juce::Path WaveformIconSet::getStepLfoIcon (int index) const
{
    return juce::isPositiveAndBelow (index, numStepLfoIcons) ? stepLfoIcons[(size_t) index] : juce::Path();
}

int WaveformIconSet::lfoIconIndexForName (const juce::String& name)
{
    for (int i = 0; i < numLfoIcons; ++i)
        if (name == lfoIconNames[(size_t) i])
            return i;
    // An unknown name cannot be told from the first one, as both give 0.
    return 0;
}

int WaveformIconSet::stepLfoIconIndexForName (const juce::String& name)
{
    for (int i = 0; i < numStepLfoIcons; ++i)
        if (name == stepLfoIconNames[(size_t) i])
            return i;
    return -1;
}

bool WaveformIconSet::buildStepShape (int index, juce::Path& path, float v, juce::Rectangle<float> r) const
{
    const auto it = stepShapeBuilders.find (index);
    if (it == stepShapeBuilders.end() || ! it->second)
    {
        // Cleared so that a caller reusing one path does not keep the previous step's outline.
        path.clear();
        return false;
    }
    it->second (path, v, r);
    return true;
}
