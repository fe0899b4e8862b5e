// Element names as the SVG reader reads them.
#include "svg/SvgNamespace.h"

#include <cstring>

namespace {

constexpr const char *kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr int kSvgPrefixRoom = 8;
// A prefix is noted only if it has at most 31 characters, so its terminator fits.
constexpr size_t kSvgPrefixSize = 32;
// The prefixes that the document's first svg element binds to the SVG namespace.
char s_svgPrefixes[kSvgPrefixRoom][kSvgPrefixSize];
// Only this count is reset between parses. The stored prefixes stay in place and are overwritten
// as new ones are noted.
int s_svgPrefixCount = 0;

// What the element declares the prefix of length n to be: 1 the SVG namespace, 0 another, -1 nothing.
int declaredPrefix(mxml_node_t *node, const char *prefix, size_t n)
{
    const int count = mxmlElementGetAttrCount(node);
    for (int k = 0; k < count; ++k) {
        const char *attr = nullptr;
        const char *value = mxmlElementGetAttrByIndex(node, k, &attr);
        // The exact length check keeps a declaration of "svg" from matching the prefix "s", and
        // the other way round. The first matching declaration decides the result.
        if (attr != nullptr && value != nullptr && std::strncmp(attr, "xmlns:", 6) == 0 &&
            std::strlen(attr + 6) == n && std::memcmp(attr + 6, prefix, n) == 0)
            return std::strcmp(value, kSvgNamespace) == 0 ? 1 : 0;
    }
    return -1;
}

} // namespace

void SvgNoteSvgPrefixes(mxml_node_t *node)
{
    const int count = mxmlElementGetAttrCount(node);
    // Once all 8 slots are full, any further prefix the element binds is ignored.
    for (int k = 0; k < count && s_svgPrefixCount < kSvgPrefixRoom; ++k) {
        const char *attr = nullptr;
        const char *value = mxmlElementGetAttrByIndex(node, k, &attr);
        // The length check here guarantees that the strcpy below fits its 32-byte slot.
        if (attr == nullptr || value == nullptr || std::strncmp(attr, "xmlns:", 6) != 0 ||
            std::strcmp(value, kSvgNamespace) != 0 || std::strlen(attr + 6) >= kSvgPrefixSize)
            continue;
        std::strcpy(s_svgPrefixes[s_svgPrefixCount++], attr + 6);
    }
}

void SvgSvgPrefixesForget(void) { s_svgPrefixCount = 0; }

const char *SvgElementName(mxml_node_t *node)
{
    const char *name = mxmlGetElement(node);
    const char *colon = name != nullptr ? std::strchr(name, ':') : nullptr;
    if (colon == nullptr)
        return name;
    const size_t n = static_cast<size_t>(colon - name);
    // The element's own declaration wins over the noted ones. For example, "s:rect" on an element
    // declaring xmlns:s as another namespace stays "s:rect", even if the root bound s to SVG.
    const int own = declaredPrefix(node, name, n);
    if (own >= 0)
        return own == 1 ? colon + 1 : name;
    // An element without its own declaration for this prefix falls back to the prefixes noted from
    // the root.
    for (int k = 0; k < s_svgPrefixCount; ++k)
        if (std::strlen(s_svgPrefixes[k]) == n && std::memcmp(s_svgPrefixes[k], name, n) == 0)
            return colon + 1;
    // A prefix nobody binds to SVG leaves the full name, which matches no element the reader
    // knows.
    return name;
}
