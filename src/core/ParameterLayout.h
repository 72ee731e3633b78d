#pragma once

// Where each part's parameters sit in the host's parameter list. The index
// order is an interface of its own (hosts store automation by index, edit
// operations and timers address parameters by index), so this layout never
// changes; every part that counts indices takes them from here.
namespace ParameterLayout
{
constexpr int numBlocks = 8;
constexpr int blockStride = 76;
constexpr int blockBase (int blockIndex) noexcept { return blockStride * blockIndex; }

constexpr int scaleBase = 608;
constexpr int globalOctaveIndex = 624;
constexpr int globalSwingIndex = 625;
constexpr int transposeMidiIndex = 626;
constexpr int transposeIndex = 627;
constexpr int transposeOrderIndex = 628;
constexpr int triggerOnIndex = 629;
constexpr int triggerModeIndex = 630;

constexpr int chainerOnOffIndex = 631;
constexpr int chainerStepBlockBase = 632;
constexpr int chainerStepSnapshotBase = 696;
constexpr int chainerDirectionIndex = 760;
constexpr int chainerSizeIndex = 761;
constexpr int chainerSpeedIndex = 762;
constexpr int chainerSnapshotIndex = 763;

constexpr int numModUnits = 4;
constexpr int modUnitStride = 142;
constexpr int modUnitBase (int unitIndex) noexcept { return 764 + modUnitStride * unitIndex; }

constexpr int numMatrixRows = 8;
constexpr int matrixRowStride = 5;
constexpr int matrixRowBase (int rowIndex) noexcept { return 1332 + matrixRowStride * rowIndex; }
// The highest value of a matrix row's target parameter; it names no target.
constexpr int lastMatrixTarget = 232;

constexpr int recordLengthIndex = 1372;
constexpr int numParameters = 1373;

// The parts follow each other without gaps.
static_assert (blockBase (numBlocks) == scaleBase);
static_assert (chainerStepSnapshotBase - chainerStepBlockBase == 64);
static_assert (modUnitBase (0) == chainerSnapshotIndex + 1);
static_assert (modUnitBase (numModUnits) == matrixRowBase (0));
static_assert (matrixRowBase (numMatrixRows) == recordLengthIndex);
static_assert (recordLengthIndex + 1 == numParameters);
} // namespace ParameterLayout
