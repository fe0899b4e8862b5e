// svg2ktd: converts one SVG file into one KTD cut-data file with the conversion engine.
//
//   svg2ktd INPUT.svg OUTPUT.ktd [--name SHORTNAME]
//
// The short name the file keeps defaults to OUTPUT's base name up to its first dot. The output is written
// to a temporary file beside OUTPUT and renamed over it, so a failed write never leaves a half file in
// place of an old one. Exit status: 0 written, 1 the conversion failed (nothing written), 2 usage errors,
// unreadable input or an output that cannot be written.
#include "ktd/KtdEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kOutputBufferSize = 0x1400000;  // 20 MiB, as the application gives

int usage()
{
    std::fprintf(stderr, "usage: svg2ktd INPUT.svg OUTPUT.ktd [--name SHORTNAME]\n");
    return 2;
}

bool readWholeFile(const char *path, std::vector<char> &bytes)
{
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The file name without its folders, up to its first dot.
std::string shortNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool writeAll(int fd, const unsigned char *data, uint64_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size > (1u << 30) ? (1u << 30) : size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<uint64_t>(n);
    }
    return true;
}

// Writes the image beside the target and renames it into place; the old file stays on any failure.
bool writeAtomically(const std::string &target, const unsigned char *data, uint64_t size)
{
    std::string temp = target + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(name.data());
        errno = saved;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> positional;
    std::string name;
    bool nameGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name") {
            if (i + 1 >= argc || nameGiven)
                return usage();
            name = argv[++i];
            nameGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return usage();
    const std::string &input = positional[0];
    const std::string &output = positional[1];
    if (!nameGiven)
        name = shortNameOf(output);

    std::vector<char> svg;
    if (!readWholeFile(input.c_str(), svg)) {
        std::fprintf(stderr, "svg2ktd: cannot read %s: %s\n", input.c_str(), std::strerror(errno));
        return 2;
    }

    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[kOutputBufferSize]);
    if (!out) {
        std::fprintf(stderr, "svg2ktd: out of memory\n");
        return 2;
    }

    SetParameters(400000001, "1TTF", 100);
    const uint64_t length = CreateKTDData(svg.data(), svg.size(), out.get(), kOutputBufferSize, name.data(),
                                          static_cast<int32_t>(name.size() > INT32_MAX ? INT32_MAX : name.size()));
    if (length == 0) {
        std::fprintf(stderr, "svg2ktd: conversion failed\n");
        return 1;
    }
    if (!writeAtomically(output, out.get(), length)) {
        std::fprintf(stderr, "svg2ktd: cannot write %s: %s\n", output.c_str(), std::strerror(errno));
        return 2;
    }
    return 0;
}
