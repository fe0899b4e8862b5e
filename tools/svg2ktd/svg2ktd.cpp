// svg2ktd: converts one SVG file into one KTD cut-data file with the conversion engine.
//
//   svg2ktd INPUT.svg OUTPUT.ktd [--name SHORTNAME]
//
// The short name the file keeps defaults to OUTPUT's base name up to its first dot. The output is written
// to a temporary file beside the file OUTPUT names and renamed over it, so a failed write never leaves a
// half file in place of an old one. OUTPUT may be a symbolic link: the file it names is replaced and the
// link stays. The file replaced keeps its permissions; an OUTPUT that names a device, a FIFO or anything
// else that is no regular file is refused and left as it is. An input longer than the converter takes is
// refused (a regular file from its size, before it is read). Exit status: 0 written, 1 the conversion
// failed (nothing written; the message names the reason), 2 usage errors, unreadable input or an output
// that cannot be written.
#include "InputText.h"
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

constexpr size_t kLongestInput = INT32_MAX;        // the converter's reader takes a signed 32-bit length
constexpr int kMostLinks = 40;                     // links followed from OUTPUT, as many as the kernel follows

int usage()
{
    std::fprintf(stderr, "usage: svg2ktd INPUT.svg OUTPUT.ktd [--name SHORTNAME]\n");
    return 2;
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

// The folder part of a path, its last slash included; empty for a bare name.
std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readLink(const std::string &path, std::string &text)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows path through symbolic links to the name they end at; a relative link counts from its own
// folder. found tells whether a file of that name exists (st describes it): a link to a name not there
// yet names the file to make. Answers false with errno set when a link cannot be read, a folder on the
// way cannot be searched, or the links go on for more than kMostLinks steps.
bool followLinks(std::string &path, struct stat &st, bool &found)
{
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &st) != 0) {
            found = false;
            return errno == ENOENT;
        }
        found = true;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (links == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        std::string text;
        if (!readLink(path, text))
            return false;
        path = !text.empty() && text[0] == '/' ? text : folderOf(path) + text;
    }
}

// Writes the image to a temporary file in the target's folder and renames it over the target; the old
// file stays on any failure. The temporary name is short and fixed in length, so it fits wherever the
// target's own name fits.
bool writeAtomically(const std::string &target, mode_t mode, const unsigned char *data, uint64_t size)
{
    std::string temp = folderOf(target) + ".svg2ktd-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data, size) && ::fsync(fd) == 0;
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

// The permissions a new file gets: read and write for everyone, less the umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the image in place of the file the output names, through any links; a file replaced keeps its
// permission bits. Answers an empty string, or why the image was not written.
std::string writeOutput(const std::string &output, const unsigned char *data, uint64_t size)
{
    std::string target = output;
    struct stat st{};
    bool found = false;
    if (!followLinks(target, st, found))
        return std::strerror(errno);
    if (found && S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    // Renaming over a device, a FIFO or a socket would remove it.
    if (found && !S_ISREG(st.st_mode))
        return "not a regular file";
    // The permission bits carry over; set-id bits do not, since the new contents are no program.
    const mode_t mode = found ? st.st_mode & 0777 : newFileMode();
    return writeAtomically(target, mode, data, size) ? std::string() : std::strerror(errno);
}

// Why a conversion failed, from the reader's result word.
const char *failureReason(uint32_t parseResult)
{
    const uint32_t error = parseResult & KtdParseErrorMask;
    if ((error & KtdParseNotReadWhole) != 0)
        return "the document was not read whole";
    switch (error) {
    case KtdParsePieceBufferFull:
        return "the drawing's outlines do not fit the piece buffer (1 MiB)";
    case KtdParseTooManyPieces:
        return "more than 300 pieces";
    case KtdParseNoPieces:
        return "nothing to cut";
    case 0:
        return "the pieces do not make a KTD file";
    default:
        return "the drawing cannot be read";
    }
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

    InputText svg;
    const std::string unread = readInput(input.c_str(), svg, kLongestInput);
    if (!unread.empty()) {
        std::fprintf(stderr, "svg2ktd: cannot read %s: %s\n", input.c_str(), unread.c_str());
        return 2;
    }

    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[KtdImageCapacity]);
    if (!out) {
        std::fprintf(stderr, "svg2ktd: out of memory\n");
        return 2;
    }

    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    uint32_t parseResult = 0;
    const uint64_t length =
        CreateKTDDataWithResult(svg.bytes, svg.size, out.get(), KtdImageCapacity, name.data(),
                                static_cast<int32_t>(name.size() > INT32_MAX ? INT32_MAX : name.size()), &parseResult);
    if (length == 0) {
        std::fprintf(stderr, "svg2ktd: conversion failed: %s\n", failureReason(parseResult));
        return 1;
    }
    const std::string unwritten = writeOutput(output, out.get(), length);
    if (!unwritten.empty()) {
        std::fprintf(stderr, "svg2ktd: cannot write %s: %s\n", output.c_str(), unwritten.c_str());
        return 2;
    }
    return 0;
}
