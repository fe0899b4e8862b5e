// Engine entry points: identity values and the conversion driver.
#include "ktd/KtdEngine.h"

#include <cstring>

#include "ktd/KtdIdentity.h"

uint32_t ulKtdContentsID = 0;
unsigned char KtdMachineID[4] = {0, 0, 0, 0};
uint32_t ulKtdMachineVer = 0;
const char *pcKtdShortName = nullptr;
uint32_t ulKtdShortNameSize = 0;
uint32_t ulKTDBufSize = 0;

void SetParameters(uint32_t contentsId, const void *machineId, uint32_t machineVersion)
{
    ulKtdContentsID = contentsId;
    std::memcpy(KtdMachineID, machineId, sizeof KtdMachineID);
    ulKtdMachineVer = machineVersion;
}
