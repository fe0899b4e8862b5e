// svg2ktd's reading of its input. See InputText.h.
#include "InputText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputText::~InputText() { std::free(bytes); }

std::string readInput(const char *path, InputText &text, size_t longest)
{
    // Whatever the text held goes: it receives this input alone.
    std::free(text.bytes);
    text.bytes = nullptr;
    text.size = 0;
    const std::string tooLong = "longer than the " + std::to_string(longest) + " bytes the converter takes";
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    std::string reason;
    size_t capacity = 0;
    size_t first = std::min<size_t>(65536, longest + 1);
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > longest)
        reason = tooLong;
    else if (S_ISREG(st.st_mode))
        first = static_cast<size_t>(st.st_size) + 1;  // one byte more, so that the end is read without growing
    while (reason.empty()) {
        if (text.size == capacity) {
            // The buffer ends one byte past the bound: filling it means the input is too long.
            if (capacity > longest) {
                reason = tooLong;
                break;
            }
            const size_t grown = capacity == 0 ? first : std::min(capacity * 2, longest + 1);
            char *bytes = static_cast<char *>(std::realloc(text.bytes, grown));
            if (bytes == nullptr) {
                reason = std::strerror(ENOMEM);
                break;
            }
            text.bytes = bytes;
            capacity = grown;
        }
        const ssize_t n = ::read(fd, text.bytes + text.size, capacity - text.size);
        if (n == 0)
            break;
        if (n > 0)
            text.size += static_cast<size_t>(n);
        else if (errno != EINTR)
            reason = std::strerror(errno);
    }
    ::close(fd);
    return reason;
}
