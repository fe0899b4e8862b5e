// libFuzzer target: any bytes as an SVG text through the whole conversion.
#include "ktd/KtdEngine.h"

#include <cstddef>
#include <cstdint>

namespace {
unsigned char output[KtdImageCapacity];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool identitySet = false;
    if (!identitySet) {
        SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
        identitySet = true;
    }
    CreateKTDData(reinterpret_cast<const char *>(data), size, output, sizeof output, "FUZZ0001", 8);
    return 0;
}
