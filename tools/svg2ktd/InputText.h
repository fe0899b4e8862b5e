// svg2ktd's reading of its input: the whole text of a file, a pipe or a device, up to a bound.
#pragma once

#include <cstddef>
#include <string>

// The input's bytes. They live on the C heap so that growing a large buffer can move its pages instead
// of copying them.
struct InputText {
    char *bytes = nullptr;
    size_t size = 0;
    InputText() = default;
    InputText(const InputText &) = delete;
    InputText &operator=(const InputText &) = delete;
    ~InputText();
};

// Reads the whole input at path, at most longest bytes. A regular file longer than that is refused from
// its size, before anything is read; any other input is read until it ends or passes the bound (the
// buffer never holds more than one byte past it). Answers an empty string, or why the input was not
// read ("longer than the <longest> bytes the converter takes", or the system's reason). What text held
// before is released first, so that it holds this input alone.
std::string readInput(const char *path, InputText &text, size_t longest);
