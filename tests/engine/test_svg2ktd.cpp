// The svg2ktd driver as a whole process: exit codes, messages, the short name, the atomic write, the
// targets it refuses and the input length it takes; and its reading of the input on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "InputText.h"
#include "KtdReader.h"
#include "ktd/KtdEngine.h"
#include "svg/SvgReader.h"

namespace {

struct ToolRun {
    int status;
    std::string err;
};

std::string shellQuote(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The longest SVG text the converter takes.
constexpr uint64_t kLongestInput = INT32_MAX;

ToolRun runTool(const std::vector<std::string> &args, const std::string &dir)
{
    // The tool runs with its address space capped at 4 GiB, so that a tool reading without bound fails
    // here rather than taking the machine's memory. The address sanitizer reserves far more address space
    // than that for itself, so its builds run the tool without the cap.
    std::string cmd = kAddressSanitizer ? std::string() : std::string("ulimit -v 4194304; ");
    cmd += shellQuote(SVG2KTD_PATH);
    for (const std::string &a : args)
        cmd += " " + shellQuote(a);
    cmd += " 2>" + shellQuote(dir + "/stderr.txt");
    const int raw = std::system(cmd.c_str());
    std::ifstream in(dir + "/stderr.txt");
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool isKtdImage(const std::string &path)
{
    const std::string image = readFile(path);
    return ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size()).ok();
}

// The names below a folder, hidden ones and those in its subfolders included ("sub/name"), sorted. Links
// are listed, not followed.
std::vector<std::string> entriesOf(const std::string &dir, const std::string &prefix = "")
{
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            names.push_back(prefix + name);
            struct stat st{};
            if (::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                const std::vector<std::string> inner = entriesOf(dir + "/" + name, prefix + name + "/");
                names.insert(names.end(), inner.begin(), inner.end());
            }
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A sorted list of names with one more name in it, if it was not there yet.
std::vector<std::string> withName(std::vector<std::string> names, const std::string &name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// What a path names, without following a link: kind, inode, device numbers and permissions, and a
// link's text. Equal before and after a run when the run left the path as it was.
std::string identityOf(const std::string &path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return "missing";
    std::string id = std::to_string(st.st_ino) + " mode " + std::to_string(st.st_mode) + " rdev " +
                     std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
    if (S_ISLNK(st.st_mode)) {
        char text[4096];
        const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
        id += " -> " + std::string(text, n < 0 ? 0 : static_cast<size_t>(n));
    }
    return id;
}

mode_t permissionsOf(const std::string &path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Svg2Ktd : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/svg2ktd-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        writeFile(dir + "/in.svg",
                  "<svg width=\"70.9083mm\" height=\"32.1028mm\" viewBox=\"0 0 201 91\">"
                  "<path d=\"M10,20 L110,20 L110,70 L10,70 L10,20 z\"/></svg>");
        writeFile(dir + "/empty.svg", "<svg width=\"10mm\" height=\"10mm\"></svg>");
    }
    void TearDown() override { std::system(("rm -rf " + shellQuote(dir)).c_str()); }
    std::string dir;
};

} // namespace

TEST_F(Svg2Ktd, ConvertsAndNamesThePieceFileAfterTheOutput)
{
    const ToolRun r = runTool({dir + "/in.svg", dir + "/My-Letters.v2.ktd"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string image = readFile(dir + "/My-Letters.v2.ktd");
    const ktdread::Result k = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size());
    ASSERT_TRUE(k.ok()) << k.report();
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(k.image.shortName.data()), 8),
              std::string("My-Lette", 8)) << "base name up to its first dot, first 8 bytes";
    EXPECT_EQ(k.image.contentsId, 400000001u);
    EXPECT_EQ(k.image.machineVersion, 100u);

    EXPECT_EQ(runTool({dir + "/in.svg", dir + "/b.ktd", "--name", "AB"}, dir).status, 0);
    const std::string named = readFile(dir + "/b.ktd");
    const ktdread::Result n = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(named.data()), named.size());
    ASSERT_TRUE(n.ok()) << n.report();
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(n.image.shortName.data()), 8), std::string("AB\0\0\0\0\0\0", 8));
}

// A document taller than the 12-inch worksheet, as the application writes a capital at 999 pt (327.1 mm
// high), is cut at its own size on the large mat; one within the 12-inch worksheet stays on it.
TEST_F(Svg2Ktd, CutsATallDrawingAtItsSizeOnTheLargeMat)
{
    struct Case {
        const char *behaviour;
        double width, height;   // mm
        bool large;
    } cases[] = {
        {"327.1 mm high: the large mat", 240.95, 327.1, true},
        {"298.8 mm high: the 12-inch mat", 240.95, 298.8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const double w = c.width * 72 / 25.4, h = c.height * 72 / 25.4;   // points
        char doc[400];
        std::snprintf(doc, sizeof doc,
                      "<svg width=\"%gmm\" height=\"%gmm\" viewBox=\"0 0 %g %g\"><path d=\"M0,0 L%g,0 L%g,%g L0,%g z\"/></svg>",
                      c.width, c.height, w, h, w, w, h, h);
        writeFile(dir + "/tall.svg", doc);
        const ToolRun r = runTool({dir + "/tall.svg", dir + "/tall.ktd"}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string image = readFile(dir + "/tall.ktd");
        const ktdread::Result k = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size());
        ASSERT_TRUE(k.ok()) << k.report();
        EXPECT_EQ(k.image.large, c.large);
        ASSERT_EQ(k.image.pieceCount, 1u);
        EXPECT_NEAR(k.image.pieces[0].height, c.height * 100, 2.0);
        EXPECT_NEAR(k.image.pieces[0].width, c.width * 100, 2.0);
    }
}

TEST_F(Svg2Ktd, FailuresExitWithTheirCodesAndLeaveTheOldFile)
{
    writeFile(dir + "/old.ktd", "previous contents");
    struct Case {
        const char *behaviour;
        std::vector<std::string> args;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"a conversion that fails", {dir + "/empty.svg", dir + "/old.ktd"}, 1,
         "svg2ktd: conversion failed: nothing to cut\n"},
        {"an unreadable input", {dir + "/missing.svg", dir + "/old.ktd"}, 2, "svg2ktd: cannot read"},
        {"no arguments", {}, 2, "usage: svg2ktd"},
        {"one argument", {dir + "/in.svg"}, 2, "usage: svg2ktd"},
        {"--name without its value", {dir + "/in.svg", dir + "/old.ktd", "--name"}, 2, "usage: svg2ktd"},
        {"an unknown option", {dir + "/in.svg", dir + "/old.ktd", "-x"}, 2, "usage: svg2ktd"},
        {"an output folder that does not exist", {dir + "/in.svg", dir + "/no/such/x.ktd"}, 2, "svg2ktd: cannot write"},
    };
    for (const Case &c : cases) {
        const ToolRun r = runTool(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.behaviour;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.behaviour << ": " << r.err;
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"empty.svg", "in.svg", "old.ktd", "stderr.txt"}))
            << c.behaviour << ": nothing is left beside the old file";
        EXPECT_EQ(readFile(dir + "/old.ktd"), "previous contents") << c.behaviour;
    }
    // A folder that cannot be written to keeps its old file and gains no temporary one (root may write
    // anywhere, so this holds only for other users).
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        const ToolRun r = runTool({dir + "/in.svg", dir + "/old.ktd"}, dir + "/..");
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(readFile(dir + "/old.ktd"), "previous contents");
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"empty.svg", "in.svg", "old.ktd", "stderr.txt"}));
    }
}

namespace {

// A drawing of 100 mm square, one user unit a millimetre, around body.
std::string drawing(const std::string &body)
{
    return "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

// A rect of 10 units square at x with extra attributes a0, a1, ... before its own three.
std::string rectAt(int x, int extra = 0)
{
    std::string s = "<rect";
    for (int k = 0; k < extra; ++k)
        s += " a" + std::to_string(k) + "=\"1\"";
    return s + " x=\"" + std::to_string(x) + "\" width=\"10\" height=\"10\"/>";
}

// A rect and links uses that each name the one before, in defs, and a use of the last: links + 1 use
// passes nested in one another.
std::string useChain(int links)
{
    std::string s = "<defs><rect id=\"u0\" width=\"10\" height=\"10\"/>";
    for (int k = 1; k <= links; ++k)
        s += "<use id=\"u" + std::to_string(k) + "\" xlink:href=\"#u" + std::to_string(k - 1) + "\"/>";
    return s + "</defs><use xlink:href=\"#u" + std::to_string(links) + "\"/>";
}

} // namespace

// A document is converted whole or not at all: one the loader cannot read to its end (an XML error, an
// element beyond the attribute bound) fails with the loader's message, and one read whole converts
// without a word on standard error, also where a pass of the reader ends early on purpose (the use pass
// of a reference inside defs, the pass a full piece buffer stops).
TEST_F(Svg2Ktd, ConvertsADocumentWholeOrFailsWithTheLoadersReason)
{
    const std::string threeRects = drawing(rectAt(0) + rectAt(20) + rectAt(40));
    const std::string cutInThird = threeRects.substr(0, threeRects.find("height=\"1", threeRects.find("x=\"40")) + 9);
    const std::string cutAfterSecond = threeRects.substr(0, threeRects.find("<rect x=\"40"));
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string dashes = "<path d=\"M0 0 L100000 0\" stroke-dasharray=\"1 1\"/>";
    const std::string kNotWhole = "the document was not read whole\n";
    std::string rects301;
    for (int k = 0; k < 301; ++k)
        rects301 += rectAt(k % 9 * 10);
    struct Case {
        const char *behaviour;
        std::string svg;
        int status;
        uint32_t pieces;  // when written
        std::string err;
    };
    const Case cases[] = {
        {"three rects", threeRects, 0, 3, ""},
        // 125 attributes and the rect's own three: as many as an element may have.
        {"a rect of 128 attributes", drawing(rectAt(0) + rectAt(20, 125) + rectAt(40)), 0, 3, ""},
        {"a rect of 129 attributes", drawing(rectAt(0) + rectAt(20, 126) + rectAt(40)), 1, 0,
         "mxml: More than 128 attributes in element <rect>!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"text ending inside the third rect", cutInThird, 1, 0,
         "mxml: Early EOF in element <rect>!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"text ending after the second rect, the svg element left open", cutAfterSecond, 1, 0,
         "mxml: Missing close tag </svg> of the root element!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"a close tag that matches no open element", drawing(rectAt(0) + "</g>" + rectAt(20)), 1, 0,
         "mxml: Mismatched close tag </g> under parent <svg>!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"two uses of a rect inside defs",
         drawing("<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs><use xlink:href=\"#r\"/>"
                 "<use xlink:href=\"#r\" x=\"20\"/>"),
         0, 2, ""},
        {"a use of a rect deeper inside defs, after an XML declaration",
         declaration + drawing("<defs><g><rect id=\"r\" width=\"10\" height=\"10\"/></g></defs><use xlink:href=\"#r\"/>"),
         0, 1, ""},
        {"dashes that fill the piece buffer", declaration + drawing(dashes + rectAt(0)), 1, 0,
         "svg2ktd: conversion failed: the drawing's outlines do not fit the piece buffer (1 MiB)\n"},
        {"a use after a 300 KB attribute", drawing("<desc data-x=\"" + std::string(300000, 'A') + "\"/>" +
                                                   "<rect id=\"r\" width=\"10\" height=\"10\"/><use xlink:href=\"#r\" x=\"20\"/>"),
         0, 2, ""},
        {"a path with 190,000 trailing blanks",
         drawing(rectAt(0) + "<path d=\"M0 0 L10 10 L0 10 Z" + std::string(190000, ' ') + "\"/>"), 0, 2, ""},
        {"a rect inside an a, and a use written with href",
         drawing("<a xlink:href=\"#x\">" + rectAt(0) + "</a><defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs>"
                 "<use href=\"#r\" x=\"20\"/>"),
         0, 2, ""},
        {"uses nested beyond their bound", drawing(rectAt(0) + useChain(SvgUseMaxNesting)), 1, 0,
         "mxml: Use elements nested more than " + std::to_string(SvgUseMaxNesting) +
             " deep!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"301 rects", drawing(rects301), 1, 0, "svg2ktd: conversion failed: more than 300 pieces\n"},
        {"a drawing whose one rect is inside defs", drawing("<defs>" + rectAt(0) + "</defs>"), 1, 0,
         "svg2ktd: conversion failed: nothing to cut\n"},
        {"a second svg element, named as written", drawing(rectAt(0) + "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\">" +
                                                             rectAt(20) + "</s:svg>"),
         1, 0,
         "mxml: A second svg element <s:svg>: a document is read as one drawing!\nsvg2ktd: "
         "conversion failed: " + kNotWhole},
        {"a root that is not an svg element", "<doc>" + drawing(rectAt(0)) + "</doc>", 1, 0,
         "mxml: The document's root element <doc> is not an svg element!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"a root that is not an svg element around two", "<doc>" + drawing(rectAt(0)) + drawing(rectAt(20)) + "</doc>",
         1, 0, "mxml: The document's root element <doc> is not an svg element!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"a root of XHTML around an svg element",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + drawing(rectAt(0)) + "</body></html>", 1, 0,
         "mxml: The document's root element <html> is not an svg element!\nsvg2ktd: conversion failed: " + kNotWhole},
        // The loader reads a DOCTYPE to its first ">", as the XML library does: markup in an entity's
        // value then stands before the root, and the root is not checked.
        {"a DOCTYPE whose internal subset holds markup",
         "<!DOCTYPE svg [<!ENTITY a \"<rect/><g></g>\">]>" + drawing(rectAt(0)), 0, 1, ""},
        {"a DOCTYPE whose internal subset holds markup, its entity used",
         "<!DOCTYPE svg [<!ENTITY a \"<rect/><g></g>\">]>" + drawing("&a;" + rectAt(0)), 1, 0,
         "mxml: Entity name 'a;' not supported under parent <svg>: entities declared in a DOCTYPE are not "
         "resolved!\nsvg2ktd: conversion failed: " + kNotWhole},
        {"a root svg element under a prefix", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"100mm\" "
                                              "height=\"100mm\" viewBox=\"0 0 100 100\">" + rectAt(0) + "</s:svg>",
         0, 1, ""},
        {"an entity an Illustrator header declares",
         "<!DOCTYPE svg [<!ENTITY ns_extend \"http://ns.adobe.com/Extensibility/1.0/\">]>"
         "<svg xmlns:x=\"&ns_extend;\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">" + rectAt(0) + "</svg>",
         1, 0,
         "mxml: Entity name 'ns_extend;' not supported under parent <svg>: entities declared in a DOCTYPE are not "
         "resolved!\nsvg2ktd: conversion failed: " + kNotWhole},
    };
    for (const Case &c : cases) {
        writeFile(dir + "/doc.svg", c.svg);
        writeFile(dir + "/out.ktd", "previous contents");
        const ToolRun r = runTool({dir + "/doc.svg", dir + "/out.ktd"}, dir);
        EXPECT_EQ(r.status, c.status) << c.behaviour;
        EXPECT_EQ(r.err, c.err) << c.behaviour;
        const std::string image = readFile(dir + "/out.ktd");
        if (c.status != 0) {
            EXPECT_TRUE(image == "previous contents") << c.behaviour << ": the old file stays";
            continue;
        }
        const ktdread::Result k = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size());
        EXPECT_TRUE(k.ok()) << c.behaviour << ": " << k.report();
        EXPECT_EQ(k.image.pieceCount, c.pieces) << c.behaviour;
    }
}

TEST_F(Svg2Ktd, ReplacesAnExistingFileWhole)
{
    writeFile(dir + "/out.ktd", std::string(100000, 'x'));
    ASSERT_EQ(runTool({dir + "/in.svg", dir + "/out.ktd"}, dir).status, 0);
    const std::string image = readFile(dir + "/out.ktd");
    const ktdread::Result k = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size());
    EXPECT_TRUE(k.ok()) << k.report();
    struct stat st{};
    ASSERT_EQ(::stat((dir + "/out.ktd").c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), image.size());
    EXPECT_EQ(runTool({dir + "/in.svg", dir + "/out.ktd"}, dir).status, 0);
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"empty.svg", "in.svg", "out.ktd", "stderr.txt"}))
        << "no temporary file is left behind";
}

TEST_F(Svg2Ktd, RefusesATargetThatIsNoRegularFileAndLeavesItAsItIs)
{
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
    // A device: root makes its own null device here, so that a tool that replaced it would harm nothing;
    // anyone else uses the system's, which only root could replace.
    std::string device = "/dev/null";
    if (::geteuid() == 0) {
        device = dir + "/null";
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    ASSERT_EQ(::symlink("fifo", (dir + "/to-fifo").c_str()), 0);
    ASSERT_EQ(::symlink(device.c_str(), (dir + "/to-device").c_str()), 0);
    ASSERT_EQ(::symlink("to-fifo", (dir + "/to-link-to-fifo").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", (dir + "/loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (dir + "/loop-b").c_str()), 0);
    const std::vector<std::string> before = withName(entriesOf(dir), "stderr.txt");
    struct Case {
        const char *behaviour;
        std::string target;
        std::vector<std::string> untouched;  // the target and every link on the way
        const char *reason;
    };
    const Case cases[] = {
        {"a FIFO", dir + "/fifo", {dir + "/fifo"}, "not a regular file"},
        {"a character device", device, {device}, "not a regular file"},
        {"a folder", dir + "/folder", {dir + "/folder"}, "Is a directory"},
        {"a link to a FIFO", dir + "/to-fifo", {dir + "/to-fifo", dir + "/fifo"}, "not a regular file"},
        {"a link to a device", dir + "/to-device", {dir + "/to-device", device}, "not a regular file"},
        {"a chain of links to a FIFO", dir + "/to-link-to-fifo",
         {dir + "/to-link-to-fifo", dir + "/to-fifo", dir + "/fifo"}, "not a regular file"},
        {"a loop of links", dir + "/loop-a", {dir + "/loop-a", dir + "/loop-b"},
         "Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> ids;
        for (const std::string &path : c.untouched)
            ids.push_back(identityOf(path));
        const ToolRun r = runTool({dir + "/in.svg", c.target}, dir);
        EXPECT_EQ(r.status, 2) << c.behaviour;
        EXPECT_EQ(r.err, "svg2ktd: cannot write " + c.target + ": " + c.reason + "\n") << c.behaviour;
        for (size_t i = 0; i < c.untouched.size(); ++i)
            EXPECT_EQ(identityOf(c.untouched[i]), ids[i]) << c.behaviour << ": " << c.untouched[i];
        EXPECT_EQ(entriesOf(dir), before) << c.behaviour << ": nothing is left behind";
    }
}

TEST_F(Svg2Ktd, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/other").c_str(), 0755), 0);
    struct Case {
        const char *behaviour;
        const char *link;    // below the folder
        std::string text;    // what the link says
        const char *named;   // the file it names in the end, below the folder
        bool exists;         // whether that file is there before the run
    };
    const Case cases[] = {
        {"a link beside its file", "a.ktd", "a-real.ktd", "a-real.ktd", true},
        {"a link with an absolute path", "b.ktd", dir + "/b-real.ktd", "b-real.ktd", true},
        {"a link counted from its own folder", "sub/c.ktd", "../other/c-real.ktd", "other/c-real.ktd", true},
        {"a chain of links", "d.ktd", "sub/d-hop.ktd", "other/d-real.ktd", true},
        {"a link to a file not made yet", "e.ktd", "other/e-new.ktd", "other/e-new.ktd", false},
    };
    ASSERT_EQ(::symlink("../other/d-real.ktd", (dir + "/sub/d-hop.ktd").c_str()), 0);
    for (const Case &c : cases) {
        const std::string link = dir + "/" + c.link;
        const std::string named = dir + "/" + c.named;
        if (c.exists)
            writeFile(named, "previous contents");
        ASSERT_EQ(::symlink(c.text.c_str(), link.c_str()), 0) << c.behaviour;
        const std::string linkBefore = identityOf(link);
        const std::vector<std::string> after = withName(withName(entriesOf(dir), c.named), "stderr.txt");
        const ToolRun r = runTool({dir + "/in.svg", link}, dir);
        EXPECT_EQ(r.status, 0) << c.behaviour << ": " << r.err;
        EXPECT_EQ(identityOf(link), linkBefore) << c.behaviour << ": the link stays";
        EXPECT_TRUE(isKtdImage(named)) << c.behaviour << ": the file it names holds the image";
        EXPECT_EQ(entriesOf(dir), after) << c.behaviour << ": the named file is made, no temporary one is left";
    }
}

TEST_F(Svg2Ktd, KeepsThePermissionsOfTheFileReplaced)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char *behaviour;
        bool exists;
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {
        {"a private file stays private", true, 0600, 0600},
        {"a group-readable file stays so", true, 0640, 0640},
        {"a read-only file stays read-only", true, 0444, 0444},
        {"an executable file stays executable", true, 0755, 0755},
        {"set-id bits are not carried over to new contents", true, 06755, 0755},
        {"a new file takes the umask", false, 0, 0666 & ~mask},
    };
    for (const Case &c : cases) {
        const std::string out = dir + "/out.ktd";
        ::unlink(out.c_str());
        if (c.exists) {
            writeFile(out, "previous contents");
            ASSERT_EQ(::chmod(out.c_str(), c.before), 0) << c.behaviour;
        }
        const ToolRun r = runTool({dir + "/in.svg", out}, dir);
        EXPECT_EQ(r.status, 0) << c.behaviour << ": " << r.err;
        EXPECT_TRUE(isKtdImage(out)) << c.behaviour;
        EXPECT_EQ(permissionsOf(out), c.after) << c.behaviour;
    }
}

TEST_F(Svg2Ktd, WritesAnOutputWhoseNameIsAsLongAsTheSystemAllows)
{
    for (const size_t length : {249u, 250u, 254u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".ktd";
        const ToolRun r = runTool({dir + "/in.svg", dir + "/" + name}, dir);
        EXPECT_EQ(r.status, 0) << length << "-byte name: " << r.err;
        EXPECT_TRUE(isKtdImage(dir + "/" + name)) << length;
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"empty.svg", "in.svg", name, "stderr.txt"})) << length;
        ::unlink((dir + "/" + name).c_str());
    }
}

// The tool takes the longest text the converter takes; a regular file longer than that is refused from
// its size, before anything is read. (Any other input is read up to the bound: see the test below, which
// shows that with a small bound.)
TEST_F(Svg2Ktd, RefusesAnInputLongerThanTheConverterTakes)
{
    writeFile(dir + "/old.ktd", "previous contents");
    const timespec longAgo[2] = {{946684800, 0}, {UTIME_OMIT, 0}};  // access time 2000-01-01
    struct Case {
        const char *behaviour;
        std::string input;
        uint64_t sparseSize;  // a regular file of this many bytes, all a hole
    };
    const Case cases[] = {
        {"a regular file one byte too long, refused from its size", dir + "/long.svg", kLongestInput + 1},
        {"a regular file of a terabyte, refused from its size", dir + "/huge.svg", uint64_t(1) << 40},
    };
    for (const Case &c : cases) {
        const int fd = ::open(c.input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << c.behaviour;
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.sparseSize)), 0) << c.behaviour;
        ASSERT_EQ(::futimens(fd, longAgo), 0) << c.behaviour;
        ::close(fd);
        const ToolRun r = runTool({c.input, dir + "/old.ktd"}, dir);
        EXPECT_EQ(r.status, 2) << c.behaviour;
        EXPECT_EQ(r.err, "svg2ktd: cannot read " + c.input + ": longer than the " + std::to_string(kLongestInput) +
                             " bytes the converter takes\n")
            << c.behaviour;
        EXPECT_EQ(readFile(dir + "/old.ktd"), "previous contents") << c.behaviour;
        // Reading the file would move its access time on (relatime moves it when it is older than the
        // modification time); a file refused from its size keeps it.
        struct stat st{};
        ASSERT_EQ(::stat(c.input.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, longAgo[0].tv_sec) << c.behaviour << ": not read";
        ::unlink(c.input.c_str());
    }
}

// The tool's reading of its input, with a bound of 1000 bytes in place of the converter's: every kind
// of input is taken up to the bound and refused one byte beyond it, without holding more than the bound.
TEST_F(Svg2Ktd, ReadsAnInputUpToItsBoundAndRefusesALongerOne)
{
    constexpr size_t kBound = 1000;
    const std::string refusal = "longer than the 1000 bytes the converter takes";
    struct Case {
        const char *behaviour;
        const char *kind;   // "pipe", "file", or a path read as it is
        size_t bytes;       // written into the pipe or the file
        bool taken;
    };
    const Case cases[] = {
        {"an empty pipe", "pipe", 0, true},
        {"a pipe of exactly the bound", "pipe", kBound, true},
        {"a pipe one byte longer", "pipe", kBound + 1, false},
        {"a pipe far longer", "pipe", 60 * kBound, false},
        {"a file of exactly the bound", "file", kBound, true},
        {"a file one byte longer, refused from its size", "file", kBound + 1, false},
        {"a stream without end", "/dev/zero", 0, false},
    };
    // A writer left with bytes the reader no longer wants gets EPIPE, not the signal.
    void (*const previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (const Case &c : cases) {
        std::string bytes;
        for (size_t i = 0; i < c.bytes; ++i)
            bytes += static_cast<char>('a' + i % 26);
        std::string path = c.kind;
        std::thread writer;
        if (path == "pipe") {
            path = dir + "/pipe";
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.behaviour;
            writer = std::thread([path, bytes] {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                for (size_t at = 0; fd >= 0 && at < bytes.size();) {
                    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
                    if (n <= 0)
                        break;
                    at += static_cast<size_t>(n);
                }
                ::close(fd);
            });
        } else if (path == "file") {
            path = dir + "/file.svg";
            writeFile(path, bytes);
        }
        InputText text;
        const std::string reason = readInput(path.c_str(), text, kBound);
        if (writer.joinable())
            writer.join();
        ::unlink((dir + "/pipe").c_str());
        if (c.taken) {
            EXPECT_EQ(reason, "") << c.behaviour;
            EXPECT_TRUE(std::string(text.bytes != nullptr ? text.bytes : "", text.size) == bytes) << c.behaviour;
        } else {
            EXPECT_EQ(reason, refusal) << c.behaviour;
        }
        EXPECT_LE(text.size, kBound + 1) << c.behaviour << ": never more than one byte past the bound";
    }
    std::signal(SIGPIPE, previous);
}

// A text that already holds an input is read into afresh: it then holds the new input alone, whether that
// is longer or shorter than the old one, or refused.
TEST_F(Svg2Ktd, ReadsIntoATextThatHoldsAnEarlierInput)
{
    constexpr size_t kBound = 1000;
    struct Case {
        const char *behaviour;
        size_t before;   // bytes of the first input
        size_t after;    // bytes of the second
        bool taken;
    };
    const Case cases[] = {
        {"a shorter input after a longer one", 900, 10, true},
        {"a longer input after a shorter one", 10, 900, true},
        {"an empty input after one", 500, 0, true},
        {"an input beyond the bound after one", 500, kBound + 1, false},
    };
    for (const Case &c : cases) {
        const std::string first(c.before, 'a');
        const std::string second(c.after, 'b');
        writeFile(dir + "/first.svg", first);
        writeFile(dir + "/second.svg", second);
        InputText text;
        ASSERT_EQ(readInput((dir + "/first.svg").c_str(), text, kBound), "") << c.behaviour;
        const std::string reason = readInput((dir + "/second.svg").c_str(), text, kBound);
        if (c.taken) {
            EXPECT_EQ(reason, "") << c.behaviour;
            EXPECT_TRUE(std::string(text.bytes != nullptr ? text.bytes : "", text.size) == second) << c.behaviour;
        } else {
            EXPECT_EQ(reason, "longer than the 1000 bytes the converter takes") << c.behaviour;
            EXPECT_EQ(text.size, 0u) << c.behaviour << ": nothing of the earlier input is left";
        }
    }
}

// Every conversion starts from the same state, whatever the process converted before it: each document
// converted after any other in one process gives the bytes the driver writes for it alone, in a process of
// its own (or fails as it does alone). The documents set what a conversion keeps: a root size, a use's
// size, Inkscape's pixel, a root whose axes are scaled apart, a style sheet, the root's own style, and
// a document cut short inside a group.
TEST_F(Svg2Ktd, EachDocumentOfARunConvertsAsItDoesAlone)
{
    const std::string ns = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const std::string square = "<rect x=\"30mm\" width=\"5mm\" height=\"5mm\"/>";
    struct Doc {
        const char *name;
        std::string text;
        std::vector<ktdread::Point> sizes;   // the pieces' width and height alone, 0.01 mm (none: refused)
    };
    const std::vector<Doc> docs = {
        {"rootsize", ns + " width=\"200mm\" height=\"100mm\"><rect width=\"20mm\" height=\"10mm\"/></svg>", {{2000, 1000}}},
        // Alone, the root has no size to take a share of: the rect of half of it is no piece.
        {"percent", ns + "><rect width=\"50%\" height=\"50%\"/>" + square + "</svg>", {{500, 500}}},
        // Alone, the use has no size and the root none to lend it: the symbol keeps its 10 px.
        {"symbol", ns + "><symbol id=\"s\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></symbol>"
                        "<use href=\"#s\"/>" + square + "</svg>", {{265, 265}, {500, 500}}},
        {"sizeduse", ns + " width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"><symbol id=\"s\" viewBox=\"0 0 10 10\">"
                          "<rect width=\"10\" height=\"10\"/></symbol><use href=\"#s\" width=\"40\" height=\"20\"/></svg>",
         {{2000, 2000}}},
        {"inkscape", "<!-- Inkscape -->" + ns + "><rect width=\"90\" height=\"45\"/></svg>", {{2540, 1270}}},
        {"apart", ns + " width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\">"
                       "<circle cx=\"50\" cy=\"50\" r=\"10\"/></svg>", {{2000, 1000}}},
        {"sheet", ns + "><style>.h{fill:none;stroke:none}</style><rect class=\"h\" width=\"50mm\" height=\"50mm\"/>" +
                      square + "</svg>", {{500, 500}}},
        {"nosheet", ns + "><rect class=\"h\" width=\"10mm\" height=\"10mm\"/></svg>", {{1000, 1000}}},
        {"rootstyle", ns + " style=\"fill:none;stroke:none\"><rect width=\"50mm\" height=\"50mm\"/>"
                           "<rect fill=\"red\" width=\"5mm\" height=\"5mm\"/></svg>", {{500, 500}}},
        {"cutshort", ns + " width=\"10mm\" height=\"10mm\" style=\"fill:none;stroke:none\"><g transform=\"scale(3)\">"
                          "<rect fill=\"red\" width=\"10\" height=\"10\"/>", {}},
    };
    struct Alone {
        bool converted;
        std::string bytes;
    };
    std::vector<Alone> alone;
    for (const Doc &d : docs) {
        SCOPED_TRACE(d.name);
        writeFile(dir + "/" + d.name + ".svg", d.text);
        const ToolRun r = runTool({dir + "/" + d.name + ".svg", dir + "/" + d.name + ".ktd"}, dir);
        alone.push_back({r.status == 0, r.status == 0 ? readFile(dir + "/" + d.name + ".ktd") : std::string()});
        ASSERT_EQ(r.status, d.sizes.empty() ? 1 : 0) << r.err;
        if (d.sizes.empty())
            continue;
        const std::string &image = alone.back().bytes;
        const ktdread::Result k = ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.data()), image.size());
        ASSERT_TRUE(k.ok()) << k.report();
        ASSERT_EQ(k.image.pieces.size(), d.sizes.size());
        for (size_t i = 0; i < d.sizes.size(); ++i) {
            EXPECT_EQ(k.image.pieces[i].width, d.sizes[i].x) << "piece " << i;
            EXPECT_EQ(k.image.pieces[i].height, d.sizes[i].y) << "piece " << i;
        }
    }

    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    std::unique_ptr<unsigned char[]> out(new unsigned char[KtdImageCapacity]);
    auto convertInRun = [&](size_t k) {
        const Doc &d = docs[k];
        const uint64_t n = CreateKTDData(d.text.data(), d.text.size(), out.get(), KtdImageCapacity, d.name,
                                         static_cast<int32_t>(std::strlen(d.name)));
        const std::string bytes(reinterpret_cast<const char *>(out.get()), static_cast<size_t>(n));
        EXPECT_EQ(n != 0, alone[k].converted) << d.name;
        EXPECT_TRUE(bytes == alone[k].bytes) << d.name << " differs from its conversion alone";
    };
    testing::internal::CaptureStderr();   // the document cut short says why it is refused
    for (size_t before = 0; before < docs.size(); ++before)
        for (size_t k = 0; k < docs.size(); ++k) {
            SCOPED_TRACE(std::string("after ") + docs[before].name);
            convertInRun(before);
            convertInRun(k);
        }
    testing::internal::GetCapturedStderr();
}
