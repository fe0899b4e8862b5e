// Line shaping with HarfBuzz over the toolkit's face, runs from ICU's bidirectional algorithm.
#include "LineShaping.h"

#include <hb.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

struct BidiDeleter {
    void operator()(UBiDi *bidi) const { ubidi_close(bidi); }
};

// A run of the text in one direction and one script.
struct Run {
    int from;
    int length;
    bool rightToLeft;
    hb_script_t script;
};

bool ofNoScriptOfItsOwn(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// The script of every code unit: its character's, or for a character of no script of its own (a
// blank, punctuation, a combining mark) that of the character before it; at the start of the text,
// that of the first character after it with one.
QVector<hb_script_t> scriptsOf(const QString &text)
{
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    const int n = text.size();
    QVector<hb_script_t> scripts(n, HB_SCRIPT_COMMON);
    for (int i = 0; i < n; ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            scripts[i] = scripts[i + 1] = hb_unicode_script(unicode, QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else {
            scripts[i] = hb_unicode_script(unicode, unit.unicode());
        }
    }
    hb_script_t last = HB_SCRIPT_COMMON;
    for (int i = 0; i < n; ++i) {
        if (ofNoScriptOfItsOwn(scripts[i]))
            scripts[i] = last;
        else
            last = scripts[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        if (ofNoScriptOfItsOwn(scripts[i]))
            scripts[i] = last;
        else
            last = scripts[i];
    }
    return scripts;
}

// The runs of text in visual order. A run of one direction is cut further where the script changes;
// inside a right-to-left run those pieces follow one another from right to left.
QVector<Run> runsOf(const QString &text)
{
    const int n = text.size();
    const QVector<hb_script_t> scripts = scriptsOf(text);
    QVector<Run> runs;
    auto addScriptRuns = [&](int from, int length, bool rightToLeft) {
        QVector<Run> pieces;
        for (int i = from; i < from + length; ++i) {
            if (i == from || scripts[i] != scripts[i - 1])
                pieces.append({i, 0, rightToLeft, scripts[i]});
            ++pieces.last().length;
        }
        if (rightToLeft)
            std::reverse(pieces.begin(), pieces.end());
        runs += pieces;
    };

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_openSized(n, 0, &status));
    if (U_SUCCESS(status))
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(text.utf16()), n, UBIDI_DEFAULT_LTR, nullptr,
                      &status);
    const int count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
    if (U_FAILURE(status) || count <= 0) {
        // No reading of directions (no memory): the text as one left-to-right stretch.
        addScriptRuns(0, n, false);
        return runs;
    }
    for (int r = 0; r < count; ++r) {
        int32_t from = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), r, &from, &length);
        addScriptRuns(from, length, direction == UBIDI_RTL);
    }
    return runs;
}

// Whether the code units from..end - 1 are all invisible format characters (soft hyphen, joiners,
// direction marks), which the shaper hides.
bool onlyFormatCharacters(const QString &text, int from, int end)
{
    for (int i = from; i < end; ++i)
        if (text[i].category() != QChar::Other_Format)
            return false;
    return true;
}

// The optional ligatures, off.
const hb_feature_t kNoOptionalLigatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('h', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

} // namespace

bool lettersStandAlone(hb_script_t script)
{
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC;
}

int clusterEnd(const QVector<bool> &clusterStart, int first)
{
    int end = first + 1;
    while (end < clusterStart.size() && !clusterStart[end])
        ++end;
    return end;
}

ShapedLine shapeLine(const GlyphFace &face, const QString &text, double spacing, bool lettersApart)
{
    ShapedLine line;
    const int n = text.size();
    line.clusterStart.fill(false, n);
    if (n == 0 || !face.isValid())
        return line;
    hb_font_t *font = face.shaper();
    // The shaper's places are in 1/64 font unit, exact; nothing is rounded to pixels.
    const double scale = face.pixelsPerFontUnit();

    QVector<std::shared_ptr<hb_buffer_t>> shaped;
    for (const Run &run : runsOf(text)) {
        std::shared_ptr<hb_buffer_t> buffer(hb_buffer_create(), hb_buffer_destroy);
        hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(text.utf16()), n, unsigned(run.from),
                            run.length);
        hb_buffer_set_direction(buffer.get(), run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), run.script);
        hb_buffer_guess_segment_properties(buffer.get());
        const bool unligated = (spacing != 0 || lettersApart) && lettersStandAlone(run.script);
        hb_shape(font, buffer.get(), unligated ? kNoOptionalLigatures : nullptr,
                 unligated ? unsigned(std::size(kNoOptionalLigatures)) : 0);
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        for (unsigned g = 0; g < count; ++g)
            if (int(info[g].cluster) < n)
                line.clusterStart[int(info[g].cluster)] = true;
        shaped.append(buffer);
    }

    double pen = 0;
    for (const std::shared_ptr<hb_buffer_t> &buffer : shaped) {
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t *position = hb_buffer_get_glyph_positions(buffer.get(), &count);
        for (unsigned g = 0; g < count; ++g) {
            const int cluster = qMin(int(info[g].cluster), n - 1);
            line.glyphs.append({info[g].codepoint, cluster,
                                QPointF(pen + position[g].x_offset / 64.0 * scale,
                                                       -position[g].y_offset / 64.0 * scale)});
            pen += position[g].x_advance / 64.0 * scale;
            const bool lastOfCluster = g + 1 == count || info[g + 1].cluster != info[g].cluster;
            if (lastOfCluster && spacing != 0
                && !onlyFormatCharacters(text, cluster, clusterEnd(line.clusterStart, cluster)))
                pen += spacing;
        }
    }
    return line;
}
