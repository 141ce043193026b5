// The output of export, plot and crop passes: port names, what a failed write
// leaves behind, and what a replaced file keeps.

#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "PlotOutput.h"
#include "core_fixture.h"

namespace {

// Each case pairs a name with the device it should map to; when the device is empty, PortDevice
// must give nothing and PortDevicePath hands the name back unchanged.
struct PortCase {
    const char* name;
    const char* device;  // empty: not a port name
};

class PortNames : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortNames, MapToTheirDevices) {
    const PortCase c = GetParam();
    const auto device = PortDevice(QString::fromLatin1(c.name));
    if (*c.device == '\0') {
        EXPECT_FALSE(device);
        EXPECT_EQ(PortDevicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.name));
    } else {
        ASSERT_TRUE(device);
        EXPECT_EQ(*device, QString::fromLatin1(c.device));
    }
}

// The printer ports' devices depend on the machine: /dev/usb/lp0 wins when it exists.
const char* const Lp0 = std::filesystem::exists("/dev/usb/lp0") ? "/dev/usb/lp0" : "/dev/lp0";

// Case and a trailing colon do not matter, and COM numbers are one higher than the device's:
// "com12:" maps to /dev/ttyS11. LPT0, a name with a suffix or folder, and a bare "COM" are not
// ports.
INSTANTIATE_TEST_SUITE_P(Cases, PortNames,
                         ::testing::Values(PortCase{"LPT1", Lp0}, PortCase{"prn", Lp0}, PortCase{"PRN:", Lp0},
                                           PortCase{"COM1", "/dev/ttyS0"}, PortCase{"com12:", "/dev/ttyS11"},
                                           PortCase{"LPT0", ""}, PortCase{"LPT1.plt", ""}, PortCase{"/tmp/LPT1", ""},
                                           PortCase{"COM", ""}));

TEST(PlotOutput, PortWithoutDeviceIsNotCreated) {
    // COM77 maps to /dev/ttyS76, which must not exist here, so Open has to fail rather than create
    // an ordinary file under /dev.
    const QString device = *PortDevice(QStringLiteral("COM77"));
    ASSERT_FALSE(QFile::exists(device));
    PlotOutput output;
    EXPECT_FALSE(output.Open(QStringLiteral("COM77")));
    EXPECT_FALSE(QFile::exists(device));
    EXPECT_EQ(TargetDescription(QStringLiteral("COM77")), QStringLiteral("COM77 (/dev/ttyS76)"));
}

// A write that fails half way leaves the old file as it was and no stray copy.
TEST(PlotOutput, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string target = folder.Write("out.000", "old content");
    // The file size limit is capped at 1 MiB. SIGXFSZ is ignored, so going past the cap makes a
    // write fail instead of killing the test process.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    PlotOutput output;
    ASSERT_TRUE(output.Open(QString::fromStdString(target)));
    bool written = true;
    const std::string line(1000, 'x');
    // 3000 lines of 1000 bytes pass the 1 MiB cap well before the loop ends. The loop stops at the
    // first failed WriteLine.
    for (int i = 0; i < 3000 && written; ++i) written = output.WriteLine(line);
    // Close is still called, so a failure that only shows when closing counts too. The old limit
    // and handler are put back before any checks run.
    const bool closed = output.Close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    // Either a write or the close must report the failure.
    EXPECT_FALSE(written && closed);
    EXPECT_EQ(ReadFileBytes(target), "old content");
    // Only out.000 may remain in the folder, so no temporary copy is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator{}),
              1);
}

// A replaced file keeps its permissions, and a link keeps pointing at it.
TEST(PlotOutput, ReplacedFileKeepsModeAndLinks) {
    TempFolder folder;
    const std::string real = folder.Write("real.000", "old");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, folder / "link.000");
    PlotOutput output;
    // The pass writes through the link. WriteLine adds CRLF, so "IN;" lands in real.000 as
    // "IN;\r\n".
    ASSERT_TRUE(output.Open(QString::fromStdString(folder / "link.000")));
    ASSERT_TRUE(output.WriteLine("IN;"));
    ASSERT_TRUE(output.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.000"));
    EXPECT_EQ(ReadFileBytes(real), "IN;\r\n");
    struct stat status {};
    ::stat(real.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Files are compared by identity, not by path text. A hard link and a path with "/./" match, and a
// path to no file matches nothing.
TEST(PlotOutput, SameFileUnderAnyName) {
    TempFolder folder;
    const std::string plot = folder.Write("plot.plt", "IN;");
    std::filesystem::create_hard_link(plot, folder / "hard.plt");
    const QString plotFile = QString::fromStdString(plot);
    EXPECT_TRUE(IsSameFile(plotFile, plotFile));
    EXPECT_TRUE(IsSameFile(QString::fromStdString(folder / "hard.plt"), plotFile));
    EXPECT_TRUE(IsSameFile(QString::fromStdString(folder.Path().string() + "/./plot.plt"), plotFile));
    EXPECT_FALSE(IsSameFile(QString::fromStdString(folder / "new.000"), plotFile));
}

}  // namespace
