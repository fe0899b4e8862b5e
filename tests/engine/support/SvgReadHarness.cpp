/*
 * Runs the SVG reader on a string into one static 8-aligned buffer. When no error bit is set, it
 * decodes and checks the bytes up to svgpiecebufferptr. Each call overwrites the buffer that
 * SvgTestBuffer exposes. CutPiecesForTest and PieceBoxesForTest add gtest expectations and reduce
 * the pieces to plain values for comparison.
 */
#include "SvgReadHarness.h"

#include <gtest/gtest.h>

#include "PieceBufferCheck.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"

namespace {
alignas(8) unsigned char g_buffer[SvgTestBufferSize];
}

const unsigned char *SvgTestBuffer() { return g_buffer; }

SvgReadOutcome ReadSvgForTest(const std::string &text, bool fit, int32_t length, uint32_t capacity)
{
    SvgReadOutcome out;
    // The capacity is clamped so the reader is never told it has more room than g_buffer.
    if (capacity > SvgTestBufferSize)
        capacity = SvgTestBufferSize;
    // A length of -1 means the whole text.
    const int32_t n = length == -1 ? (int32_t)text.size() : length;
    // The fitting parse gets 29667 by 29880, the cut width and the 12-inch cut height.
    out.result = fit ? ParseSAX_SVGFile(text.c_str(), g_buffer, n, capacity, 29667, 29880)
                     : SvgReadDocument(text.c_str(), g_buffer, n, capacity);
    // With an error bit set the buffer is not decoded, so pieces stays empty and problem stays "".
    if ((out.result & SvgErrorMask) != 0)
        return out;
    const uint32_t used = (uint32_t)((const unsigned char *)svgpiecebufferptr - g_buffer);
    out.problem = DecodePieceBuffer(g_buffer, used, &out.pieces);
    // The invariants are checked only after a clean decode.
    if (out.problem.empty())
        out.problem = CheckPieceBufferInvariants(g_buffer, capacity, used);
    return out;
}

std::ostream &operator<<(std::ostream &out, const SvgCutPiece &piece)
{
    return out << piece.width << " x " << piece.height << " (" << piece.paths << " paths)";
}

std::vector<SvgCutPiece> CutPiecesForTest(const std::string &text)
{
    // Any output the reader prints to stderr makes the test fail.
    testing::internal::CaptureStderr();
    const SvgReadOutcome o = ReadSvgForTest(text, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(o.result & SvgErrorMask, 0u);
    EXPECT_EQ(o.problem, "");
    std::vector<SvgCutPiece> pieces;
    for (const DecodedPiece &p : o.pieces.pieces)
        pieces.push_back({p.width, p.height, p.paths.size()});
    return pieces;
}

std::ostream &operator<<(std::ostream &out, const SvgPieceBox &piece)
{
    return out << "(" << piece.x << ", " << piece.y << ") " << piece.width << " x " << piece.height << " ("
               << piece.paths << " paths)";
}

std::vector<SvgPieceBox> PieceBoxesForTest(const std::string &text)
{
    testing::internal::CaptureStderr();
    const SvgReadOutcome o = ReadSvgForTest(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(o.result & SvgErrorMask, 0u);
    EXPECT_EQ(o.problem, "");
    std::vector<SvgPieceBox> pieces;
    for (const DecodedPiece &p : o.pieces.pieces)
        pieces.push_back({static_cast<int32_t>(p.word3), static_cast<int32_t>(p.word4), p.width, p.height, p.paths.size()});
    return pieces;
}

std::string SvgMillimetreDocument(const std::string &body)
{
    // A viewBox of 100 on 100 mm makes one user unit one millimetre.
    return "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

std::string SvgHundredthDocument(const std::string &body)
{
    // A viewBox of 10000 on 100 mm makes one user unit 0.01 mm.
    return "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 10000 10000\">" + body + "</svg>";
}
