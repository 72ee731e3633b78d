#pragma once

// The arithmetic of the panels' layouts.
namespace NoxLayout
{
// trunc (f * x) in single precision: every fraction of a panel's size is taken
// this way, so that a layout puts each pixel where its formula says.
inline int truncMul (float f, int x) noexcept { return (int) (f * (float) x); }
} // namespace NoxLayout
