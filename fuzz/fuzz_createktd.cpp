// libFuzzer target: any bytes as an SVG text through the whole conversion.
#include "ktd/KtdEngine.h"

#include <cstddef>
#include <cstdint>

namespace {
unsigned char output[0x1400000];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool identitySet = false;
    if (!identitySet) {
        SetParameters(400000001, "1TTF", 100);
        identitySet = true;
    }
    CreateKTDData(reinterpret_cast<const char *>(data), size, output, sizeof output, "FUZZ0001", 8);
    return 0;
}
