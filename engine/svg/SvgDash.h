// Dashed strokes: an element whose style carries a dash pattern is cut into its dashes, every dash a
// straight open path of its own (one-point polyline, S = 44), so that the machine cuts the dashes and
// not the outline.
//
// The transform step calls Convertpathtodashedline after it has mapped and rounded the element's records
// (their points are int32 then) and tracked the bounds, which the dashes leave as they are. The pattern
// restarts at every segment: straight segments are cut at whole-unit positions along their length,
// cubics in steps of their parameter, and every dash of a cubic is the chord between two of its points.
//
// Invariants kept:
//   - the pattern is the stroke-dasharray of the current style (commas or blanks between the lengths,
//     each converted on the x axis from a copy, so a unit stays for the next read) with the
//     stroke-dashoffset taken from its start; a pattern with a negative or non-finite length, one whose
//     lengths add up to 0 or less, or one whose lengths are all shorter than one unit leaves the element
//     undashed (SVG draws the first two as solid lines; the last is finer than the buffer can hold);
//   - a dash of a cubic takes whole steps of its parameter, as many as its length holds chords, so one
//     shorter than the chord is a point; gaps take fractions of steps;
//   - every loop makes progress: an offset is taken modulo the pattern's period; a pattern that would not
//     get along a cubic at all (every dash shorter than its chord, every gap 0) takes its dashes there in
//     their own fractions of a step; and a cubic without any chord (all four points the same) gets no
//     dash;
//   - the count word (the own piece's path count, or the group piece's) ends equal to the dashes written;
//     an element that gets no dash at all is taken back whole: its own piece leaves the buffer and the
//     piece count, and a group piece left without a path leaves the piece count.
#pragma once

#include <cstdint>

#include "geometry/GeoTypes.h"

// The dashes of one segment, kind 1 (points[0] to points[1]) or kind 3 (a cubic, points[0..3]), written
// at the write position with the current style's pattern; each raises *countWord by one. -1, or 0 when a
// dash did not fit (SvgErrorBufferFull set). A pattern that leaves the element undashed writes nothing.
int ConvertLInetoDashed(const FPoint *points, int kind, uint32_t *countWord);

// Replaces the element's count records (bytes up to the write position from first) by their dashes.
// -1 done (also when the pattern leaves them undashed, and when a dash did not fit: the error shows in
// parseresult), 0 when the room for the own piece's path-count word failed (SvgErrorBufferFull set),
// and 0 when the arena has no room for the working copy of the records: the outline is neither dashed
// nor left undashed, and the parse fails with its message (SvgErrorInvalidDocument).
int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count);

// The parameter step and the chord length the dashes of a cubic walk with: the step is the smaller of
// the parameter lengths, halved from 0.125 until the chord from either end is at most 2 units; chord is
// the last chord measured from the end. Answers 1.
int GetBeziermindistance(const FPoint points[4], double *step, double *chord);

// One coordinate of the cubic at t (axis -1 for x, any other value for y), computed in double with the
// cubes from pow.
float GetCubicBeziercurvepoint_at_T_position(const FPoint points[4], int axis, double t);
