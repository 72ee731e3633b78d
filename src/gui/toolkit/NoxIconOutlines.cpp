#include "gui/toolkit/NoxIconOutlines.h"

#include "gui/toolkit/NoxPathShapes.h"

#include <array>
#include <vector>

namespace
{
using Icon = NoxIcons::Icon;
constexpr float pi = juce::MathConstants<float>::pi;

// Shapes are drawn in a box 100 units high and assembled as flattened
// contours with a known turning direction: solids all turn one way, so that
// overlapping solids stay filled under non-zero winding, and holes turn the
// other way, each cutting one layer out of the solid it lies in.
class Builder
{
public:
    void solid (const juce::Path& p) { add (p, true); }
    void hole (const juce::Path& p) { add (p, false); }

    void solidPolygon (std::initializer_list<juce::Point<float>> points, float cornerRadius = 0.0f)
    {
        solid (polygon (points, cornerRadius));
    }

    void stroke (const juce::Path& centreLine, float thickness,
                 juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved,
                 juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, joint, cap).createStrokedPath (outline, centreLine);
        solid (outline);
    }

    static juce::Path polygon (std::initializer_list<juce::Point<float>> points, float cornerRadius = 0.0f)
    {
        auto p = NoxPathShapes::polyline (points);
        p.closeSubPath();
        return cornerRadius > 0.0f ? p.createPathWithRoundedCorners (cornerRadius) : p;
    }

    // The assembled outline, stretched so that its bounds are exactly
    // (0, 0, aspect, 1); the shapes are drawn close to that box already.
    juce::Path finish (float aspect) const
    {
        auto p = path;
        const auto b = p.getBounds();
        if (b.isEmpty())
            return p;
        p.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY())
                              .scaled (aspect / b.getWidth(), 1.0f / b.getHeight()));
        p.setUsingNonZeroWinding (true);
        return p;
    }

private:
    void add (const juce::Path& source, bool positive) { NoxPathShapes::addTurnedOutlines (path, source, 0.1f, positive); }

    juce::Path path;
};

juce::Path mirrored (const juce::Path& p, float width)
{
    auto m = p;
    m.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (width, 0.0f));
    return m;
}

using NoxPathShapes::polyline;

juce::Path rect (float x, float y, float w, float h, float corner = 0.0f)
{
    juce::Path p;
    if (corner > 0.0f)
        p.addRoundedRectangle (x, y, w, h, corner);
    else
        p.addRectangle (x, y, w, h);
    return p;
}

juce::Path disc (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    return p;
}

//==============================================================================
juce::Path presetLeftArrow()
{
    // Two thick arms meeting at a rounded point on the left.
    Builder b;
    b.stroke (polyline ({ { 61, 9 }, { 11, 50 }, { 61, 91 } }), 18.0f);
    return b.finish (0.70f);
}

juce::Path undoArrow()
{
    // An arc over the top from the right to the left side, growing from thin to
    // thick, then an arrowhead pointing down at the lower left.
    Builder b;
    const float cx = 76.0f, cy = 56.0f, r = 44.0f;
    const float start = -0.12f * pi, end = pi; // angles measured upwards from the right
    const int steps = 48;
    juce::Path band;
    std::vector<juce::Point<float>> inner;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / steps;
        const float a = start + (end - start) * t;
        const float thickness = 3.0f + 15.0f * t;
        const juce::Point<float> outer (cx + (r + thickness / 2) * std::cos (a), cy - (r + thickness / 2) * std::sin (a));
        inner.push_back ({ cx + (r - thickness / 2) * std::cos (a), cy - (r - thickness / 2) * std::sin (a) });
        if (i == 0)
            band.startNewSubPath (outer);
        else
            band.lineTo (outer);
    }
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        band.lineTo (*it);
    band.closeSubPath();
    b.solid (band);
    // Arrowhead: base across the band's end, tip below it.
    const float ex = cx - r;
    b.solidPolygon ({ { ex - 22, cy - 2 }, { ex + 22, cy - 2 }, { ex, cy + 38 } }, 2.0f);
    return b.finish (4.0f / 3.0f);
}

juce::Path presetMenu()
{
    Builder b;
    for (float y : { 0.0f, 40.0f, 80.0f })
        b.solid (rect (0, y, 140, 20, 10));
    return b.finish (1.40f);
}

juce::Path smallLeftArrow()
{
    Builder b;
    const float d = 13.3f * std::sqrt (2.0f); // arm thickness about 0.23 of the width, measured across
    b.solidPolygon ({ { 0, 50 }, { 48, 2 }, { 48 + d / 2, 2 + d / 2 }, { d, 50 }, { 48 + d / 2, 98 - d / 2 }, { 48, 98 } },
                    3.0f);
    return b.finish (0.58f);
}

juce::Path menuBars()
{
    Builder b;
    for (float y : { 0.0f, 40.0f, 80.0f })
        b.solid (rect (0, y, 100, 20, 2.5f));
    return b.finish (1.0f);
}

juce::Path tick()
{
    Builder b;
    b.stroke (polyline ({ { 9, 55 }, { 42, 88 }, { 107, 12 } }), 17.0f);
    return b.finish (1.16f);
}

juce::Path metronome()
{
    Builder b;
    // Hollow tapering body.
    b.solidPolygon ({ { 20, 0 }, { 37, 0 }, { 52, 82 }, { 5, 82 } }, 3.0f);
    b.hole (Builder::polygon ({ { 24, 8 }, { 33, 8 }, { 44, 76 }, { 13, 76 } }));
    // Solid base with two feet.
    b.solid (rect (0, 80, 57, 12, 2));
    b.solid (rect (2, 90, 11, 10));
    b.solid (rect (44, 90, 11, 10));
    // Pendulum arm with its weight, crossing from the upper left.
    b.stroke (polyline ({ { 29, 72 }, { 6, 12 } }), 4.5f);
    b.solid (rect (9, 26, 11, 8, 1.5f));
    return b.finish (0.57f);
}

juce::Path phase()
{
    Builder b;
    b.solid (disc (50, 50, 33));
    b.hole (disc (50, 50, 23));
    b.stroke (polyline ({ { 8, 92 }, { 92, 8 } }), 9.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    return b.finish (1.0f);
}

juce::Path exponent()
{
    Builder b;
    b.stroke (polyline ({ { 5, 36 }, { 62, 96 } }), 11.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    b.stroke (polyline ({ { 62, 36 }, { 5, 96 } }), 11.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    juce::Path two;
    two.startNewSubPath (79, 14);
    two.cubicTo (79, 2, 109, 1, 107, 15);
    two.cubicTo (105, 25, 86, 32, 79, 45);
    two.lineTo (110, 45);
    b.stroke (two, 7.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
    return b.finish (1.18f);
}

juce::Path fuelPump()
{
    Builder b;
    // Body with a window at the top.
    juce::Path body;
    body.addRoundedRectangle (6, 4, 46, 86, 5, 5, true, true, false, false);
    b.solid (body);
    b.hole (rect (13, 12, 32, 24, 2));
    // Wider base plate.
    b.solid (rect (0, 88, 60, 12, 2));
    // Hose from the side, curving up to the nozzle at the upper right.
    juce::Path hose;
    hose.startNewSubPath (50, 64);
    hose.lineTo (62, 64);
    hose.quadraticTo (72, 64, 72, 54);
    hose.lineTo (72, 24);
    b.stroke (hose, 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    b.solidPolygon ({ { 62, 0 }, { 76, 0 }, { 80, 26 }, { 66, 26 } }, 2.0f);
    return b.finish (0.80f);
}

// A padlock body from y to 100 units, full width w, lower corners rounded,
// and a round-topped shackle of outside width sw, thickness st, whose
// centre-line legs end at leftEnd and rightEnd.
void padlock (Builder& b, float w, float bodyTop, float shackleCx, float shackleTop, float sw, float st,
              float leftEnd, float rightEnd)
{
    juce::Path body;
    body.addRoundedRectangle (0, bodyTop, w, 100 - bodyTop, 9, 9, false, false, true, true);
    b.solid (body);
    const float r = (sw - st) / 2;
    const float arcY = shackleTop + st / 2 + r;
    juce::Path shackle;
    shackle.startNewSubPath (shackleCx - r, leftEnd);
    shackle.lineTo (shackleCx - r, arcY);
    shackle.addCentredArc (shackleCx, arcY, r, r, 0.0f, -pi / 2, pi / 2);
    shackle.lineTo (shackleCx + r, rightEnd);
    b.stroke (shackle, st, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
}

juce::Path lockClosed()
{
    Builder b;
    padlock (b, 82, 35, 41, 0, 0.57f * 82, 14, 40, 40);
    return b.finish (0.82f);
}

juce::Path lockOpen()
{
    // The closed padlock's body and shackle, the shackle lifted: the body now
    // fills the lower 0.61.
    Builder b;
    const float bodyTop = 100 - 0.61f * 100;
    padlock (b, 78, bodyTop, 39, 0, 0.57f * 78, 13, bodyTop - 8, bodyTop + 5);
    return b.finish (0.78f);
}

juce::Path keyholeLockClosed()
{
    Builder b;
    padlock (b, 82, 35, 41, 0, 0.57f * 82, 14, 40, 40);
    b.hole (disc (41, 66, 9));
    return b.finish (0.82f);
}

juce::Path keyholeLockOpen()
{
    // The shackle lifted and swung to the right: its left leg enters the body
    // near its right edge, its right leg hangs free beyond the body.
    Builder b;
    juce::Path body;
    body.addRoundedRectangle (0, 38, 70, 62, 9, 9, false, false, true, true);
    b.solid (body);
    b.hole (disc (35, 68, 9));
    const float st = 12, r = 16, cx = 72, arcY = st / 2 + r;
    juce::Path shackle;
    shackle.startNewSubPath (cx - r, 44);
    shackle.lineTo (cx - r, arcY);
    shackle.addCentredArc (cx, arcY, r, r, 0.0f, -pi / 2, pi / 2);
    shackle.lineTo (cx + r, 34);
    b.stroke (shackle, st, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    return b.finish (1.0f);
}

juce::Path boldLeftArrow()
{
    auto p = Builder::polygon ({ { 0, 0.5f }, { 0.5f, 0 }, { 0.68f, 0.18f }, { 0.36f, 0.5f }, { 0.68f, 0.82f }, { 0.5f, 1 } });
    p.setUsingNonZeroWinding (true);
    return p;
}

juce::Path boldRightArrow()
{
    auto p = Builder::polygon ({ { 0.68f, 0.5f }, { 0.18f, 1 }, { 0, 0.82f }, { 0.32f, 0.5f }, { 0, 0.18f }, { 0.18f, 0 } });
    p.setUsingNonZeroWinding (true);
    return p;
}

juce::Path skipToStart()
{
    Builder b;
    b.solid (rect (0, 3.5f, 27, 93, 2));
    b.solidPolygon ({ { 110, 0 }, { 110, 100 }, { 18, 50 } }, 7.0f);
    return b.finish (1.10f);
}

juce::Path power()
{
    Builder b;
    const float t = 12.0f, R = 47.5f - t / 2, cx = 47.5f, cy = 100 - 47.5f;
    juce::Path ring;
    ring.addCentredArc (cx, cy, R, R, 0.0f, 0.22f * pi, 1.78f * pi, true);
    b.stroke (ring, t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    b.stroke (polyline ({ { cx, t / 2 }, { cx, cy - t / 2 } }), t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    return b.finish (0.95f);
}

struct Entry
{
    const char* name;
    float aspect;
};

constexpr std::array<Entry, NoxIcons::numIcons> entries { {
    { "preset left arrow", 0.70f },
    { "preset right arrow", 0.70f },
    { "undo arrow", 4.0f / 3.0f },
    { "redo arrow", 4.0f / 3.0f },
    { "preset menu", 1.40f },
    { "small left arrow", 0.58f },
    { "small right arrow", 0.58f },
    { "menu bars", 1.0f },
    { "tick", 1.16f },
    { "metronome", 0.57f },
    { "phase", 1.0f },
    { "exponent", 1.18f },
    { "fuel pump", 0.80f },
    { "lock closed", 0.82f },
    { "lock open", 0.78f },
    { "keyhole lock closed", 0.82f },
    { "keyhole lock open", 1.0f },
    { "bold left arrow", 0.68f },
    { "bold right arrow", 0.68f },
    { "skip to start", 1.10f },
    { "skip to end", 1.10f },
    { "power", 0.95f },
} };

std::array<juce::Path, NoxIcons::numIcons> buildAll()
{
    std::array<juce::Path, NoxIcons::numIcons> all;
    const auto set = [&all] (Icon i, juce::Path p) { all[(size_t) i] = std::move (p); };
    const auto flip = [] (const juce::Path& p, Icon i) {
        auto m = mirrored (p, entries[(size_t) i].aspect);
        m.setUsingNonZeroWinding (true);
        return m;
    };
    set (Icon::presetLeftArrow, presetLeftArrow());
    set (Icon::presetRightArrow, flip (presetLeftArrow(), Icon::presetRightArrow));
    set (Icon::undoArrow, undoArrow());
    set (Icon::redoArrow, flip (undoArrow(), Icon::redoArrow));
    set (Icon::presetMenu, presetMenu());
    set (Icon::smallLeftArrow, smallLeftArrow());
    set (Icon::smallRightArrow, flip (smallLeftArrow(), Icon::smallRightArrow));
    set (Icon::menuBars, menuBars());
    set (Icon::tick, tick());
    set (Icon::metronome, metronome());
    set (Icon::phase, phase());
    set (Icon::exponent, exponent());
    set (Icon::fuelPump, fuelPump());
    set (Icon::lockClosed, lockClosed());
    set (Icon::lockOpen, lockOpen());
    set (Icon::keyholeLockClosed, keyholeLockClosed());
    set (Icon::keyholeLockOpen, keyholeLockOpen());
    set (Icon::boldLeftArrow, boldLeftArrow());
    set (Icon::boldRightArrow, boldRightArrow());
    set (Icon::skipToStart, skipToStart());
    set (Icon::skipToEnd, flip (skipToStart(), Icon::skipToEnd));
    set (Icon::power, power());
    return all;
}
} // namespace

const juce::Path& NoxIcons::get (Icon icon)
{
    static const auto all = buildAll();
    const auto i = (size_t) icon;
    return all[i < all.size() ? i : 0];
}

float NoxIcons::aspectOf (Icon icon) noexcept
{
    const auto i = (size_t) icon;
    return i < entries.size() ? entries[i].aspect : 1.0f;
}

const char* NoxIcons::nameOf (Icon icon) noexcept
{
    const auto i = (size_t) icon;
    return i < entries.size() ? entries[i].name : "";
}
