// The svg2ktd driver as a whole process: exit codes, messages, the short name and the atomic write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KtdReader.h"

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

ToolRun runTool(const std::vector<std::string> &args, const std::string &dir)
{
    std::string cmd = shellQuote(SVG2KTD_PATH);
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
        {"a conversion that fails", {dir + "/empty.svg", dir + "/old.ktd"}, 1, "svg2ktd: conversion failed\n"},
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
    EXPECT_EQ(std::system(("ls " + shellQuote(dir) + " | grep -q 'out.ktd.'").c_str()) != 0, true)
        << "no temporary file is left behind";
}
