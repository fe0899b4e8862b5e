// Identity values and conversion globals that the KTD image writer reads.
//
// The identity (contents ID, machine ID and version) is set once per run by SetParameters; the short
// name and the output capacity are set by each conversion and read during that conversion only.
#pragma once

#include <cstdint>

extern uint32_t ulKtdContentsID;       // written at offset 8 of the file
extern unsigned char KtdMachineID[4];  // the four bytes after the thumbnail, no terminator
extern uint32_t ulKtdMachineVer;       // written after the machine ID
extern const char *pcKtdShortName;     // the caller's short name: bytes, not necessarily NUL-terminated
extern uint32_t ulKtdShortNameSize;    // its length in bytes
extern uint32_t ulKTDBufSize;          // capacity of the output buffer of the current conversion
