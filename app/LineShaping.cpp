// Line shaping with HarfBuzz over the toolkit's font, runs from ICU's bidirectional algorithm.
#include "LineShaping.h"

#include <hb.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <memory>

namespace {

void deleteTable(void *table)
{
    delete static_cast<QByteArray *>(table);
}

// HarfBuzz asks for the font's tables one by one; they come from the face the toolkit opened, so the
// shaping sees exactly the font the outlines come from (the right face of a collection included).
// The blob reads the toolkit's copy of the table in place and frees it with itself.
hb_blob_t *tableOfRawFont(hb_face_t *, hb_tag_t tag, void *rawFont)
{
    const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    QByteArray *table = new QByteArray(static_cast<const QRawFont *>(rawFont)->fontTable(name));
    if (table->isEmpty()) {
        delete table;
        return nullptr;  // the font has no such table
    }
    return hb_blob_create(table->constData(), unsigned(table->size()), HB_MEMORY_MODE_READONLY, table, deleteTable);
}

void deleteRawFont(void *rawFont)
{
    delete static_cast<QRawFont *>(rawFont);
}

struct FontDeleter {
    void operator()(hb_font_t *font) const { hb_font_destroy(font); }
};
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

} // namespace

int clusterEnd(const QVector<bool> &clusterStart, int first)
{
    int end = first + 1;
    while (end < clusterStart.size() && !clusterStart[end])
        ++end;
    return end;
}

ShapedLine shapeLine(const QRawFont &raw, const QString &text, double spacing)
{
    ShapedLine line;
    const int n = text.size();
    line.clusterStart.fill(false, n);
    if (n == 0 || !raw.isValid())
        return line;

    hb_face_t *face = hb_face_create_for_tables(tableOfRawFont, new QRawFont(raw), deleteRawFont);
    std::unique_ptr<hb_font_t, FontDeleter> font(hb_font_create(face));
    hb_face_destroy(face);  // the font keeps it
    // The font's scale stays its units per em: every place HarfBuzz answers is exact in font units.
    const double scale = raw.pixelSize() / double(hb_face_get_upem(hb_font_get_face(font.get())));

    QVector<std::shared_ptr<hb_buffer_t>> shaped;
    for (const Run &run : runsOf(text)) {
        std::shared_ptr<hb_buffer_t> buffer(hb_buffer_create(), hb_buffer_destroy);
        hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(text.utf16()), n, unsigned(run.from),
                            run.length);
        hb_buffer_set_direction(buffer.get(), run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), run.script);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font.get(), buffer.get(), nullptr, 0);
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
                                QPointF(pen + position[g].x_offset * scale, -position[g].y_offset * scale)});
            pen += position[g].x_advance * scale;
            const bool lastOfCluster = g + 1 == count || info[g + 1].cluster != info[g].cluster;
            if (lastOfCluster && spacing != 0
                && !onlyFormatCharacters(text, cluster, clusterEnd(line.clusterStart, cluster)))
                pen += spacing;
        }
    }
    return line;
}
