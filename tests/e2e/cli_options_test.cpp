#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

// The command line as a text printer's: standard input, -o, -d and -P, the job's and the page's options,
// --fit-pages, the listing for scripts and the exit status after a signal. The PDF printer prints on
// Letter at 300 dpi unless a case says otherwise.
namespace quira {
namespace {

using testing::FilesIn;
using testing::NumberedLines;
using testing::PdfFirstPageSize;
using testing::PdfPageCount;
using testing::PdfText;
using testing::ProgramResult;
using testing::QuiraBinary;
using testing::ReadFile;
using testing::RunningProgram;
using testing::RunOptions;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;

// The number of the job that a CUPS print names on its line ("lab-42\n").
int JobNumber(const std::string& printed) {
  return std::atoi(printed.substr(printed.rfind('-') + 1).c_str());
}

class CliOptionsTest : public ::testing::Test {
 protected:
  CliOptionsTest() {
    folder_ = out_.PathOf("pdf");
    std::filesystem::create_directory(folder_);
    out_.Write("win.ini", "[windows]\ndevice=Test PDF,PDF," + folder_ + "\n");
    options_.env["QUIRA_WININI"] = out_.PathOf("win.ini");
    options_.env["PAPERSIZE"] = "letter";
    options_.env["CUPS_SERVER"] = out_.PathOf("no-scheduler.sock");
    options_.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LPDEST", "PRINTER"};
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = {}) const {
    RunOptions options = options_;
    options.input = input;
    options.noInput = input.empty();
    return RunProgram(QuiraBinary(), args, options);
  }

  // The program run by a shell with standard input redirected from path, as `quira10 ... < path`.
  ProgramResult RunRedirected(const std::string& args, const std::string& path) const {
    return RunProgram("/bin/sh", {"-c", "exec \"$0\" " + args + " < \"$1\"", QuiraBinary(), path}, options_);
  }

  // The pages of the default row that --list shows for file.
  int DefaultPages(const std::string& file) const {
    for (const std::string& line : SplitLines(Run({"--list", file}).out)) {
      if (line.ends_with("  *")) return std::stoi(line);
    }
    return -1;
  }

  TempDir in_;
  TempDir out_;
  std::string folder_;
  RunOptions options_;
};

// The listing's lines after the title and the name, which say where the text came from.
std::vector<std::string> ListedAfterTheName(const std::string& listing) {
  std::vector<std::string> lines = SplitLines(listing);
  if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

struct InputCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class StandardInputTest : public CliOptionsTest, public ::testing::WithParamInterface<InputCase> {};

// Text read from a pipe, from `-` and from a redirected file is read as the same bytes in a file are:
// the same lines, the same longest line, the same rows, whatever the bytes.
TEST_P(StandardInputTest, IsReadAsAFileOfTheSameBytes) {
  const std::string file = in_.Write("same.txt", GetParam().bytes);
  const ProgramResult fromFile = Run({"--list", file});
  ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.err;
  const std::vector<std::string> expected = ListedAfterTheName(fromFile.out);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"}, {"--list", "-"}}) {
    const ProgramResult piped = Run(args, GetParam().bytes);
    ASSERT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(ListedAfterTheName(piped.out), expected) << args.size();
    const std::vector<std::string> lines = SplitLines(piped.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d-\d\d-\d\d \d\d\.\d\d  /dev/stdin)"))) << lines[0];
    EXPECT_EQ(lines[1], "stdin");
  }
  const ProgramResult redirected = RunRedirected("--list", file);
  ASSERT_EQ(redirected.exitStatus, 0) << redirected.err;
  EXPECT_EQ(ListedAfterTheName(redirected.out), expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StandardInputTest,
                         ::testing::Values(InputCase{"Text", NumberedLines(300)},
                                           InputCase{"CarriageReturnsAndCtrlZ",
                                                     "one\r\ntwo\r\nthree\x1a"
                                                     "after the end\n"},
                                           InputCase{"Binary",
                                                     std::string("\x7f"
                                                                 "ELF\x02\x01\x01\0\0\0\xff\xfe\n\t\tbytes\0more\n",
                                                                 26)},
                                           InputCase{"ALineLongerThanALineMayBe", std::string(1500, 'x') + "\nshort\n"},
                                           InputCase{"Windows1252", "caf\xe9 cr\xe8me\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the store's limit of lines, standard input stops as a file does: with the error, keeping what
// it read, and the rest of a pipe left unread, so that only the file's count of lines is known; a pipe
// that has ended has its count said too.
TEST_F(CliOptionsTest, StandardInputPastTheStoresLimitStopsAsAFileDoes) {
  const std::string text = NumberedLines(20000);
  const ProgramResult fromFile = Run({"--list", in_.Write("many.txt", text)});
  const ProgramResult piped = Run({"--list"}, text);
  EXPECT_EQ(piped.exitStatus, 1);
  EXPECT_EQ(piped.exitStatus, fromFile.exitStatus);
  EXPECT_EQ(fromFile.err,
            "quira10: Global strings full  (206)\n  many.txt has 20,001 lines; at most 16,382 can be loaded\n");
  EXPECT_EQ(piped.err,
            "quira10: Global strings full  (206)\n  stdin has more than 16,382 lines; at most 16,382 can be loaded\n");
  EXPECT_EQ(ListedAfterTheName(piped.out), ListedAfterTheName(fromFile.out));
  // 16,382 lines and their final line feed are 16,383 lines: all of them read, the count is known, and
  // nothing prints; the message says which line is the one too many.
  const ProgramResult exactly = Run({"--print"}, NumberedLines(16382));
  EXPECT_EQ(exactly.exitStatus, 1);
  EXPECT_EQ(exactly.err,
            "quira10: Global strings full  (206)\n  stdin has 16,383 lines, the last the empty one after its final "
            "line feed; at most 16,382 can be loaded\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  // Without the final line feed the 16,383rd line is text, and the count is all there is to say.
  const ProgramResult oneMore = Run({"--print"}, NumberedLines(16382) + "last");
  EXPECT_EQ(oneMore.err,
            "quira10: Global strings full  (206)\n  stdin has 16,383 lines; at most 16,382 can be loaded\n");
}

// `cmd | quira10 --print` prints the pipe's text as a job named stdin; the window is not opened for
// --print without a file then, even where a display is.
TEST_F(CliOptionsTest, APipeIsPrintedAsADocumentNamedStdin) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--print"}, {"--print", "-"}}) {
    RunOptions options = options_;
    options.input = NumberedLines(120);
    options.env["QT_QPA_PLATFORM"] = "offscreen";
    const ProgramResult result = RunProgram(QuiraBinary(), args, options);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, folder_ + "/stdin.pdf\n");
    const std::string text = PdfText(folder_ + "/stdin.pdf");
    EXPECT_NE(text.find("line10001 of the text"), std::string::npos);
    EXPECT_NE(text.find("line10120 of the text"), std::string::npos);
    EXPECT_NE(text.find("/dev/stdin"), std::string::npos);
    std::filesystem::remove(folder_ + "/stdin.pdf");
  }
}

// Standard input among files prints in its place in the batch.
TEST_F(CliOptionsTest, StandardInputTakesItsPlaceAmongTheFiles) {
  const std::string a = in_.Write("a.txt", "first\n");
  const std::string b = in_.Write("b.txt", "third\n");
  const ProgramResult result = Run({"--print", a, "-", b}, "second\n");
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(SplitLines(result.out),
            (std::vector<std::string>{folder_ + "/a.txt  (1 of 3).pdf", folder_ + "/stdin  (2 of 3).pdf",
                                      folder_ + "/b.txt  (3 of 3).pdf"}));
  EXPECT_NE(PdfText(folder_ + "/stdin  (2 of 3).pdf").find("second"), std::string::npos);
}

TEST_F(CliOptionsTest, AnEmptyPipeHasNothingToPrint) {
  RunOptions options = options_;
  const ProgramResult result = RunProgram(QuiraBinary(), {"--print"}, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: Nothing to print: stdin has no lines\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // OUT stands for the output file's path, IN for the input's
  bool existing;                  // whether a file is at OUT before
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputFileTest : public CliOptionsTest, public ::testing::WithParamInterface<OutputCase> {};

// -o writes exactly the file named, replacing one that was there, and nothing in the printer's folder;
// no hidden file is left, and the path printed is the file's.
TEST_P(OutputFileTest, WritesExactlyThatFile) {
  const std::string input = in_.Write("notes.txt", NumberedLines(200));
  const std::string output = out_.PathOf("made/exactly this.pdf");
  std::filesystem::create_directory(out_.PathOf("made"));
  if (GetParam().existing) out_.Write("made/exactly this.pdf", "an older file");
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    if (arg == "IN") arg = input;
    if (const std::size_t at = arg.find("OUT"); at != std::string::npos) arg.replace(at, 3, output);
    args.push_back(arg);
  }
  const ProgramResult result = Run(args);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const bool quiet = std::find(args.begin(), args.end(), "-q") != args.end();
  EXPECT_EQ(result.out, quiet ? "" : output + "\n");
  EXPECT_EQ(FilesIn(out_.PathOf("made")), std::vector<std::string>{"exactly this.pdf"});
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  EXPECT_EQ(PdfPageCount(output), DefaultPages(input));
  EXPECT_NE(PdfText(output).find("line10200 of the text"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFileTest,
                         ::testing::Values(OutputCase{"Short", {"--print", "IN", "-o", "OUT"}, false},
                                           OutputCase{"Joined", {"--print", "IN", "-oOUT"}, false},
                                           OutputCase{"Long", {"--print", "--output=OUT", "IN"}, false},
                                           OutputCase{"ReplacesAFile", {"--print", "IN", "-o", "OUT"}, true},
                                           OutputCase{"Quiet", {"-q", "--print", "IN", "-o", "OUT"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --page-range prints only those pages into the file, each titled with its number of the whole document.
TEST_F(CliOptionsTest, APageRangePrintsOnlyThosePages) {
  const std::string input = in_.Write("notes.txt", NumberedLines(600));
  const int pages = DefaultPages(input);
  ASSERT_GE(pages, 4);
  const std::string output = out_.PathOf("range.pdf");
  const ProgramResult result = Run({"--print", input, "-o", output, "--page-range", "2-3"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(PdfPageCount(output), 2);
  const std::string text = PdfText(output);
  EXPECT_NE(text.find("2/" + std::to_string(pages)), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("3/" + std::to_string(pages)), std::string::npos);
  EXPECT_EQ(text.find("1/" + std::to_string(pages)), std::string::npos);
  EXPECT_EQ(text.find("line10001 "), std::string::npos);
}

// -o prints with the PDF printer, whatever the profile names: here a CUPS queue that is not there.
TEST_F(CliOptionsTest, OutputPrintsWithThePdfPrinterWhateverTheProfileSays) {
  out_.Write("win.ini", "[windows]\ndevice=lab,CUPS,lab\n");
  const std::string output = out_.PathOf("lab.pdf");
  const ProgramResult result = Run({"--print", in_.Write("notes.txt", "a line\n"), "-o", output});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(PdfPageCount(output), 1);
}

// -o - writes the PDF to standard output and nothing else there; a reader that stops reading fails the
// job and does not kill the program.
TEST_F(CliOptionsTest, OutputToStandardOutputIsAValidPdfAndNothingElse) {
  const ProgramResult result = Run({"--print", in_.Write("notes.txt", NumberedLines(200)), "-o", "-"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  ASSERT_TRUE(result.out.starts_with("%PDF-")) << result.out.substr(0, 20);
  EXPECT_TRUE(result.out.find("%%EOF") != std::string::npos);
  const std::string saved = out_.Write("saved.pdf", result.out);
  EXPECT_EQ(PdfPageCount(saved), DefaultPages(in_.PathOf("notes.txt")));
  EXPECT_NE(PdfText(saved).find("line10001 of the text"), std::string::npos);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  // The same from a pipe, read by pdfinfo as it comes.
  const ProgramResult piped = RunProgram("/bin/sh", {"-c", "\"$0\" --print -o - | pdfinfo -", QuiraBinary()}, [&] {
    RunOptions options = options_;
    options.input = NumberedLines(50);
    return options;
  }());
  EXPECT_EQ(piped.exitStatus, 0) << piped.err;
  EXPECT_NE(piped.out.find("Pages:           1"), std::string::npos) << piped.out;
  EXPECT_NE(piped.out.find("Title:           stdin"), std::string::npos) << piped.out;
  // A reader that goes away after the first bytes: the job fails as a write does, and the program ends
  // with its error rather than killed by the broken pipe.
  const ProgramResult closed =
      RunProgram("/bin/bash",
                 {"-c", "\"$0\" --print \"$1\" -o - | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}", QuiraBinary(),
                  in_.Write("long.txt", NumberedLines(16000))},
                 options_);
  EXPECT_EQ(closed.out, "1\n") << closed.err;
  EXPECT_EQ(closed.err, "quira10: General Print  (399)\n  standard output: Broken pipe\n");
}

// -o folder takes several files, each named after its job; -o FILE or -o - with several files is a
// usage error naming -o, and so is -o with another printer.
TEST_F(CliOptionsTest, OutputTakesSeveralFilesOnlyInAFolder) {
  const std::string a = in_.Write("a.txt", "first\n");
  const std::string b = in_.Write("b.txt", "second\n");
  const std::string into = out_.PathOf("into");
  std::filesystem::create_directory(into);
  const ProgramResult result = Run({"--print", a, b, "-o", into});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(FilesIn(into), (std::vector<std::string>{"a.txt  (1 of 2).pdf", "b.txt  (2 of 2).pdf"}));
  // One file into the folder, named with its trailing slash: the path printed is the file's as it is.
  const ProgramResult slashed = Run({"--print", a, "-o", into + "/"});
  ASSERT_EQ(slashed.exitStatus, 0) << slashed.err;
  EXPECT_EQ(slashed.out, into + "/a.txt.pdf\n");
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string one = out_.PathOf("one.pdf");
  for (const Refused& c :
       {Refused{{"--print", a, b, "-o", one}, "-o " + one + " takes one FILE; for several, -o names a folder"},
        Refused{{"--print", a, "-", "-o", "-"}, "-o - takes one FILE; for several, -o names a folder"},
        Refused{{"--print", a, "-o", one, "-d", "lab"}, "-o cannot be combined with -d"},
        Refused{{"--print", a, "-o", one, "--printer", "x,PDF,/tmp"}, "-o cannot be combined with --printer"},
        Refused{{"--list", a, "-o", one}, "-o goes with --print"}}) {
    const ProgramResult refused = Run(c.args, "text\n");
    EXPECT_EQ(refused.exitStatus, 2) << c.message;
    EXPECT_EQ(refused.err, "quira10: " + c.message + "\nTry 'quira10 --help' for more information.\n");
    EXPECT_FALSE(std::filesystem::exists(one));
  }
}

TEST_F(CliOptionsTest, AnOutputFileInAFolderThatIsNotThereSaysWhy) {
  const std::string missing = out_.PathOf("missing");
  const ProgramResult result = Run({"--print", in_.Write("a.txt", "text\n"), "-o", missing + "/a.pdf"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: CreateIC(Printer)  (404)\n  " + missing + ": No such file or directory\n");
}

// The type and the link text of what is at path, not followed: what a job must leave as it found it.
struct Node {
  mode_t type = 0;
  dev_t device = 0;
  std::string linkText;
  bool operator==(const Node&) const = default;
};

Node NodeAt(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  Node node{status.st_mode & S_IFMT, S_ISCHR(status.st_mode) ? status.st_rdev : 0, {}};
  if (S_ISLNK(status.st_mode)) node.linkText = std::filesystem::read_symlink(path).string();
  return node;
}

// -o onto a device writes into it, as a shell's redirection does, and leaves the device where it was;
// one that cannot take the bytes fails the job with the system's reason. The nodes are our own, made
// in the test's folder, never the machine's.
TEST_F(CliOptionsTest, ADeviceIsWrittenThroughAndStaysADevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make device nodes";
  const std::string input = in_.Write("notes.txt", NumberedLines(200));
  struct DeviceCase {
    const char* name;
    dev_t device;
    int exitStatus;
    const char* said;  // on standard error, after the message's first line
  };
  for (const DeviceCase& c : {DeviceCase{"null", makedev(1, 3), 0, ""},
                              DeviceCase{"full", makedev(1, 7), 1, ": No space left on device\n"}}) {
    const std::string device = out_.PathOf(c.name);
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, c.device), 0) << std::strerror(errno);
    const Node before = NodeAt(device);
    const ProgramResult result = Run({"--print", input, "-o", device});
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name << result.err;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_TRUE(result.err.ends_with(c.said)) << c.name << ": " << result.err;
    EXPECT_EQ(NodeAt(device), before) << c.name;
  }
  EXPECT_EQ(FilesIn(out_.PathOf("")), (std::vector<std::string>{"full", "null", "pdf", "win.ini"}));
}

// A FIFO is written through to whoever reads it, and stays a FIFO.
TEST_F(CliOptionsTest, AFifoIsWrittenThroughToItsReader) {
  const std::string input = in_.Write("notes.txt", NumberedLines(200));
  const std::string fifo = out_.PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // The reader comes late, so that the job has to wait for it.
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    read = ReadFile(fifo);
  });
  const ProgramResult result = Run({"--print", input, "-o", fifo});
  reader.join();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(NodeAt(fifo).type, S_IFIFO);
  const std::string saved = in_.Write("read.pdf", read);
  EXPECT_EQ(PdfPageCount(saved), DefaultPages(input));
  EXPECT_NE(PdfText(saved).find("line10200 of the text"), std::string::npos);
}

// A symbolic link is followed: the link stays as it was, and the file it leads to, there before or
// not, takes the job; the path told is that file's. A link to standard output (as /dev/stdout is)
// writes there. A loop of links is refused with the system's reason, and nothing is made.
TEST_F(CliOptionsTest, ALinkIsFollowedAndStays) {
  const std::string input = in_.Write("notes.txt", NumberedLines(200));
  std::filesystem::create_directory(out_.PathOf("sub"));
  struct LinkCase {
    const char* name;
    const char* to;
    bool existing;  // whether the file it leads to is there before
  };
  for (const LinkCase& c :
       {LinkCase{"to-a-file.pdf", "sub/old.pdf", true}, LinkCase{"to-a-link.pdf", "to-a-file.pdf", true},
        LinkCase{"dangling.pdf", "sub/new.pdf", false}}) {
    if (c.existing) out_.Write("sub/old.pdf", "an older file");
    const std::string link = out_.PathOf(c.name);
    std::filesystem::create_symlink(c.to, link);
    const ProgramResult result = Run({"--print", input, "-o", link});
    ASSERT_EQ(result.exitStatus, 0) << c.name << result.err;
    EXPECT_EQ(NodeAt(link), (Node{S_IFLNK, 0, c.to})) << c.name;
    const std::string file = out_.PathOf(c.existing ? "sub/old.pdf" : "sub/new.pdf");
    EXPECT_EQ(result.out, file + "\n") << c.name;
    EXPECT_EQ(PdfPageCount(file), DefaultPages(input)) << c.name;
  }
  EXPECT_EQ(FilesIn(out_.PathOf("sub")), (std::vector<std::string>{"new.pdf", "old.pdf"}));

  const std::string toStdout = out_.PathOf("stdout");
  std::filesystem::create_symlink("/proc/self/fd/1", toStdout);
  const ProgramResult written = Run({"--print", input, "-o", toStdout});
  ASSERT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_TRUE(written.out.starts_with("%PDF-")) << written.out.substr(0, 40);
  EXPECT_TRUE(written.out.ends_with("%%EOF\n")) << written.out.substr(written.out.size() - 40);

  const std::string loop = out_.PathOf("loop.pdf");
  std::filesystem::create_symlink("loop2.pdf", loop);
  std::filesystem::create_symlink("loop.pdf", out_.PathOf("loop2.pdf"));
  const ProgramResult refused = Run({"--print", input, "-o", loop});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_TRUE(refused.err.ends_with("  " + loop + ": Too many levels of symbolic links\n")) << refused.err;
  EXPECT_EQ(NodeAt(loop), (Node{S_IFLNK, 0, "loop2.pdf"}));
}

// A file replaced keeps its mode (a private file stays private) and, where root prints, its owner.
TEST_F(CliOptionsTest, AReplacedFileKeepsItsModeAndOwner) {
  const std::string input = in_.Write("notes.txt", NumberedLines(200));
  const std::string file = out_.Write("private.pdf", "an older file");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
  }
  const ProgramResult result = Run({"--print", input, "-o", file});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4321u);
  }
  EXPECT_EQ(PdfPageCount(file), DefaultPages(input));
}

struct PaperCase {
  std::vector<std::string> args;
  double width;
  double height;
};

void PrintTo(const PaperCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class PaperTest : public CliOptionsTest, public ::testing::WithParamInterface<PaperCase> {};

// --paper and --landscape set the page of the printer for the run: the PDF's page, and the rows that
// --list shows for it.
TEST_P(PaperTest, SetsTheSheetAndTheLayoutAgrees) {
  const std::string input = in_.Write("notes.txt", NumberedLines(300));
  std::vector<std::string> args = {"--print", input, "-o", out_.PathOf("page.pdf")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProgramResult result = Run(args);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const testing::PdfPageSize size = PdfFirstPageSize(out_.PathOf("page.pdf"));
  EXPECT_NEAR(size.width, GetParam().width, 1);
  EXPECT_NEAR(size.height, GetParam().height, 1);
  // The pages printed are those that the default row of --list says, on the same paper.
  std::vector<std::string> list = {"--list", input, "--verbose"};
  list.insert(list.end(), GetParam().args.begin(), GetParam().args.end());
  const std::vector<std::string> lines = SplitLines(Run(list).out);
  int pages = 0;
  for (const std::string& line : lines) {
    if (line.ends_with("  *")) pages = std::stoi(line);
  }
  EXPECT_EQ(PdfPageCount(out_.PathOf("page.pdf")), pages);
  // The printable page that --verbose shows is the sheet less a quarter inch each side.
  const bool wide = GetParam().width > GetParam().height;
  const int across = static_cast<int>((GetParam().width - 36) * 300 / 72 + 0.5);
  const int down = static_cast<int>((GetParam().height - 36) * 300 / 72 + 0.5);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "page: " + std::to_string(across) + " x " + std::to_string(down) + " at 300 dpi") << wide;
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperTest,
                         ::testing::Values(PaperCase{{}, 612, 792}, PaperCase{{"--paper", "a4"}, 595.3, 841.9},
                                           PaperCase{{"--paper", "A4", "--landscape"}, 841.9, 595.3},
                                           PaperCase{{"--landscape"}, 792, 612},
                                           PaperCase{{"--landscape", "--portrait"}, 612, 792},
                                           PaperCase{{"--paper=Legal"}, 612, 1008}));

TEST_F(CliOptionsTest, AnUnknownPaperIsAUsageErrorNamingTheChoices) {
  const ProgramResult result = Run({"--list", in_.Write("a.txt", "text\n"), "--paper", "A44"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("quira10: --paper A44 is no paper of Test PDF; it has: ")) << result.err;
  for (const char* paper : {"A4", "Letter", "Legal", "A5"}) {
    EXPECT_NE(result.err.find(std::string(" ") + paper + ","), std::string::npos) << paper;
  }
}

// Each row of the list that prints as many pages as it aims at is the layout that --fit-pages asks for
// with that count; a count of row 1's pages or more gives row 1, never larger characters; and --print
// prints that layout on that many pages.
// With --columns, --fit-pages keeps them: the row it gives is the list's row of that many pages, in
// that many columns.
TEST_F(CliOptionsTest, FitPagesGivesTheRowOfTheListAimedAtThatCount) {
  const std::string input = in_.Write("sample.txt", ReadFile(QUIRA_SOURCE_DIR "/res/sample.txt"));
  const std::vector<std::string> listing = SplitLines(Run({"--list", input}).out);
  const auto header = std::find(listing.begin(), listing.end(), " pgs    pts    lpp     x%");
  ASSERT_NE(header, listing.end());
  std::vector<std::string> rows;
  for (auto it = header + 1; it != listing.end(); ++it)
    rows.push_back(it->ends_with("  *") ? it->substr(0, it->size() - 3) : *it);
  ASSERT_EQ(rows.size(), 5u);
  for (const std::string& row : rows) {
    const int pages = std::stoi(row);
    const std::vector<std::string> fitted =
        SplitLines(Run({"--list", input, "--columns", "1", "--fit-pages", std::to_string(pages)}).out);
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(fitted.back(), row + "     1  *") << pages;
    EXPECT_EQ(fitted.end()[-2], " pgs    pts    lpp     x%  cols");
  }
  for (const int more : {std::stoi(rows.front()) + 1, 500}) {
    const std::vector<std::string> fitted =
        SplitLines(Run({"--list", input, "--columns", "1", "--fit-pages", std::to_string(more)}).out);
    EXPECT_EQ(fitted.back(), rows.front() + "     1  *") << more;
  }
  const ProgramResult printed =
      Run({"--print", input, "--columns", "1", "--fit-pages", "2", "-o", out_.PathOf("two.pdf")});
  ASSERT_EQ(printed.exitStatus, 0) << printed.err;
  EXPECT_EQ(PdfPageCount(out_.PathOf("two.pdf")), 2);
}

TEST_F(CliOptionsTest, FitPagesThatNoCharacterFitsIsAnErrorAndPrintsNothing) {
  const std::string input = in_.Write("many.txt", NumberedLines(12000));
  const ProgramResult listed = Run({"--list", input, "--fit-pages", "1"});
  EXPECT_EQ(listed.exitStatus, 1);
  EXPECT_EQ(listed.out, "");
  EXPECT_EQ(listed.err,
            "quira10: many.txt does not go on 1 page: its 12001 lines would need characters less than a dot high; "
            "it goes on 2 pages at 0.7 points in 6 columns\n");
  const ProgramResult oneColumn = Run({"--list", input, "--fit-pages", "1", "--columns", "1"});
  EXPECT_EQ(oneColumn.exitStatus, 1);
  EXPECT_EQ(oneColumn.err,
            "quira10: many.txt does not go on 1 page: its 12001 lines would need characters less than a dot high; "
            "it goes on 12 pages at 0.7 points in 1 column\n");
  const ProgramResult printed = Run({"--print", input, "--fit-pages", "1"});
  EXPECT_EQ(printed.exitStatus, 1);
  EXPECT_EQ(printed.err, listed.err);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

// The listed points of the one row that a --fit-pages listing gives, and its columns.
struct FittedRow {
  double points = 0;
  int columns = 0;
  int pages = 0;
};

// Without --columns, --fit-pages tries one to six columns and gives the layout of the largest characters
// (the fewer columns on a tie), named with its columns; --print prints exactly that. Here a listing of
// 1800 lines, which one column puts on one page only at characters less than a dot high.
TEST_F(CliOptionsTest, FitPagesChoosesTheColumnsOfTheLargestCharacters) {
  const std::string input = in_.Write("listing.txt", NumberedLines(1800));
  const auto fitted = [&](int pages, std::vector<std::string> more) {
    std::vector<std::string> args = {"--list", input, "--fit-pages", std::to_string(pages), "--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    const ProgramResult result = Run(args);
    FittedRow row;
    std::smatch m;
    if (result.exitStatus == 0 &&
        std::regex_search(result.out, m,
                          std::regex(R"re("pages": (\d+), "points": ([0-9.]+),.*"columns": (\d+)\}\]\})re"))) {
      row = {std::stod(m[2]), std::stoi(m[3]), std::stoi(m[1])};
    }
    return row;
  };
  for (const int pages : {1, 3}) {
    const FittedRow chosen = fitted(pages, {});
    ASSERT_GT(chosen.columns, 0) << pages;
    EXPECT_LE(chosen.pages, pages);
    FittedRow best;
    for (int columns = 1; columns <= 6; ++columns) {
      const FittedRow kept = fitted(pages, {"--columns", std::to_string(columns)});
      if (kept.columns == 0) continue;
      EXPECT_EQ(kept.columns, columns);
      if (kept.points > best.points) best = kept;
    }
    EXPECT_EQ(chosen.points, best.points) << pages << " pages";
    EXPECT_EQ(chosen.columns, best.columns) << pages << " pages";
    EXPECT_GT(chosen.columns, 1) << pages << " pages";
    // The job prints that layout: its pages, and a column of numbered lines at each of its columns' places.
    const std::string pdf = out_.PathOf(std::to_string(pages) + ".pdf");
    const ProgramResult printed = Run({"--print", input, "--fit-pages", std::to_string(pages), "-o", pdf});
    ASSERT_EQ(printed.exitStatus, 0) << printed.err;
    EXPECT_EQ(PdfPageCount(pdf), chosen.pages);
    const ProgramResult words = RunProgram("/usr/bin/pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    std::set<int> lefts;
    const std::regex line(R"re(<word xMin="([0-9.]+)"[^>]*>line1\d{4}</word>)re");
    for (auto it = std::sregex_iterator(words.out.begin(), words.out.end(), line); it != std::sregex_iterator(); ++it) {
      lefts.insert(static_cast<int>(std::stod((*it)[1])));
    }
    EXPECT_EQ(static_cast<int>(lefts.size()), chosen.columns) << pages << " pages";
  }
}

// Reads a listing for scripts back with Python's own readers and writes what they read as the plain
// listing's rows (pages, points, lpp, percent, and * for the default), after the fields of the document
// and the panel, one a line.
constexpr const char* kReadBack = R"py(
import json, re, sys
raw = sys.stdin.buffer.read()
if sys.argv[1] == "json":
    assert not re.search(rb"[\x00-\x1f\x7f]|\xc2[\x80-\x9f]", raw.rstrip(b"\n")), raw
    d = json.loads(raw.decode("utf-8"))
    rows = d["rows"]
    doc = d
else:
    # No control byte but the separators: a field's own are escaped.
    assert not re.search(rb"[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]", raw), raw
    simple = {b"t": b"\t", b"n": b"\n", b"r": b"\r", b"\\": b"\\"}
    def unescape(field):
        return re.sub(rb"\\(x[0-9a-f]{2}|[tnr\\])",
                      lambda m: bytes([int(m.group(1)[1:], 16)]) if m.group(1)[:1] == b"x" else simple[m.group(1)],
                      field).decode("utf-8")
    lines = raw.split(b"\n")
    assert lines[-1] == b""
    names = [unescape(f) for f in lines[0].split(b"\t")]
    rows = [dict(zip(names, [unescape(f) for f in line.split(b"\t")])) for line in lines[1:-1]]
    doc = rows[0]
    for r in rows:
        for k in ("title", "name", "maxlen", "lines", "title_font", "body_font", "tab_size"):
            assert r[k] == doc[k], k
        r["default"] = r["default"] == "yes"
print(repr(doc["title"]))
print(repr(doc["name"]))
print(int(doc["maxlen"]), int(doc["lines"]), int(doc["tab_size"]))
print(repr(doc["title_font"]), repr(doc["body_font"]))
for r in rows:
    print("%d %.1f %d %d%s" % (int(r["pages"]), float(r["points"]), int(r["lines_per_column"]), int(r["percent"]),
                                " *" if r["default"] else ""))
)py";

struct FormatCase {
  const char* name;
  std::string fileName;
  const char* pythonName;  // the name as Python's repr writes what it read
  std::vector<std::string> extra;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class ListFormatTest : public CliOptionsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ListFormatTest, ReadsBackAsThePlainListingShowsIt) {
  const FormatCase& c = GetParam();
  const std::string input = in_.Write(c.fileName, NumberedLines(215));
  std::vector<std::string> plainArgs = {"--list", input};
  plainArgs.insert(plainArgs.end(), c.extra.begin(), c.extra.end());
  const std::vector<std::string> plain = SplitLines(Run(plainArgs).out);
  // The plain rows, as the reader writes them.
  std::vector<std::string> expected;
  const auto header = std::find(plain.begin(), plain.end(), " pgs    pts    lpp     x%");
  ASSERT_NE(header, plain.end());
  for (auto it = header + 1; it != plain.end(); ++it) {
    std::istringstream fields(*it);
    std::string pages, points, lpp, percent, mark;
    fields >> pages >> points >> lpp >> percent >> mark;
    expected.push_back(pages + " " + points + " " + lpp + " " + percent + (mark == "*" ? " *" : ""));
  }
  const bool titled = std::find(c.extra.begin(), c.extra.end(), "--no-title") == c.extra.end();
  for (const char* format : {"json", "tsv"}) {
    std::vector<std::string> args = plainArgs;
    args.insert(args.end(), {"--format", format});
    const ProgramResult listed = Run(args);
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    RunOptions python;
    python.input = listed.out;
    const ProgramResult read = RunProgram("/usr/bin/python3", {"-c", kReadBack, format}, python);
    ASSERT_EQ(read.exitStatus, 0) << format << ": " << read.err << listed.out;
    std::vector<std::string> lines = SplitLines(read.out);
    ASSERT_EQ(lines.size(), 4 + expected.size()) << read.out;
    EXPECT_TRUE(lines[0].ends_with(std::string(c.pythonName).substr(1))) << format << ": " << lines[0];
    EXPECT_EQ(lines[1], c.pythonName) << format;
    EXPECT_EQ(lines[2], "21 216 8") << format;
    const std::string titleFont = titled ? "'Times New Roman'" : (std::string(format) == "json" ? "None" : "''");
    EXPECT_EQ(lines[3], titleFont + " 'Arial'") << format;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected) << format;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ListFormatTest,
    ::testing::Values(FormatCase{"Plain", "notes.txt", "'notes.txt'", {}},
                      FormatCase{
                          "QuotesAndTabs", "say \"hi\"\there.txt", "'say \"hi\"\\there.txt'", {"--columns", "2"}},
                      FormatCase{"ALineFeed", "two\nlines.txt", "'two\\nlines.txt'", {"--no-title"}},
                      FormatCase{"Windows1252", "caf\xe9.txt", "'café.txt'", {}},
                      FormatCase{"ControlCharacters", "escape\x1b\x7f.txt", "'escape\\x1b\\x7f.txt'", {}},
                      // A terminal's title set by a name: OSC ... BEL, and the C1 form of CSI.
                      FormatCase{"ATerminalsTitle",
                                 "\x1b]0;owned\x07 \xc2\x9b"
                                 "2J\\.txt",
                                 "'\\x1b]0;owned\\x07 \\x9b2J\\\\.txt'",
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain listing stays as it is with --format plain.
TEST_F(CliOptionsTest, FormatPlainIsThePlainListing) {
  const std::string input = in_.Write("notes.txt", NumberedLines(30));
  const ProgramResult plain = Run({"--list", input});
  ASSERT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(Run({"--list", input, "--format", "plain"}).out, plain.out);
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class OptionUsageTest : public CliOptionsTest, public ::testing::WithParamInterface<UsageCase> {};

// A usage error names the option and exits with 2, before anything is read or printed.
TEST_P(OptionUsageTest, NamesTheOption) {
  const ProgramResult result = Run(GetParam().args);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            std::string("quira10: ") + GetParam().message + "\nTry 'quira10 --help' for more information.\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Args, OptionUsageTest,
    ::testing::Values(
        UsageCase{{"--print", "a", "-n", "0"}, "-n takes a number of copies from 1 to 9999, not '0'"},
        UsageCase{{"--print", "a", "--copies", "two"}, "--copies takes a number of copies from 1 to 9999, not 'two'"},
        UsageCase{{"--print", "a", "--sides", "both"}, "--sides takes one, long or short, not 'both'"},
        UsageCase{{"--print", "a", "--page-range", "3-1"},
                  "--page-range takes pages and ranges such as 1-3,7 (counted from 1), not '3-1'"},
        UsageCase{{"--list", "a", "--format", "xml"}, "--format takes plain, tsv or json, not 'xml'"},
        UsageCase{{"--print", "a", "--format", "json"}, "--format goes with --list"},
        UsageCase{{"--list", "a", "-n", "2"}, "--copies goes with --print"},
        UsageCase{{"--list", "a", "-q"}, "--quiet goes with --print"},
        UsageCase{{"--print", "a", "--fit-pages", "0"}, "--fit-pages takes a number of pages from 1 to 9999, not '0'"},
        UsageCase{{"--print", "a", "--fit-pages", "2", "--candidate", "1"},
                  "--fit-pages cannot be combined with --candidate"},
        UsageCase{{"--print", "a", "-d", "x", "-P", "y"}, "-P names a second destination"},
        UsageCase{{"--print", "a", "-d", "x", "--printer", "x,CUPS,x"}, "-d cannot be combined with --printer"},
        UsageCase{{"--print", "-", "-"}, "- (standard input) can be given once"},
        UsageCase{{"-"}, "- (standard input) goes with --list or --print"},
        UsageCase{{"a.txt", "--landscape"}, "--landscape goes with --list or --print"},
        UsageCase{{"--list", "a", "-x"}, "unknown option '-x'"}));

struct ShellCase {
  const char* name;
  // Run by /bin/sh in the PDF folder, with $Q the program and $IN a two-line file named notes.txt.
  std::string command;
  int status;
  std::string firstOut;            // the first line of standard output
  std::string firstErr;            // the first line of standard error
  std::vector<std::string> files;  // the PDF folder's files afterwards
};

void PrintTo(const ShellCase& c, std::ostream* os) {
  *os << c.name;
}

class ShellCommandTest : public CliOptionsTest, public ::testing::WithParamInterface<ShellCase> {};

// Command lines as a shell user types them, GNU's and lp's habits included: status, first lines, files.
TEST_P(ShellCommandTest, EndsWithItsStatusAndFirstLines) {
  const ShellCase& c = GetParam();
  RunOptions options = options_;
  options.noInput = true;
  options.workingDirectory = folder_;
  options.env["Q"] = QuiraBinary();
  options.env["IN"] = in_.Write("notes.txt", "one\ntwo\n");
  const ProgramResult result = RunProgram("/bin/sh", {"-c", c.command}, options);
  EXPECT_EQ(result.exitStatus, c.status) << result.err;
  const std::vector<std::string> out = SplitLines(result.out);
  const std::vector<std::string> err = SplitLines(result.err);
  EXPECT_EQ(out.empty() ? "" : out.front(), c.firstOut);
  EXPECT_EQ(err.empty() ? "" : err.front(), c.firstErr);
  EXPECT_EQ(FilesIn(folder_), c.files);
}

const std::string kNoRoom = "quira10: standard output: No space left on device";
const std::string kClosed = "quira10: standard output: Bad file descriptor";

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellCommandTest,
    ::testing::Values(
        ShellCase{"AnAbbreviationOfOneOption", R"("$Q" --hel)", 0, "Usage: quira10 [FILE...] [OPTION...]", "", {}},
        ShellCase{"AnAbbreviationWithItsValue",
                  R"("$Q" --lis "$IN" --form=tsv)",
                  2,
                  "",
                  "quira10: option '--form' is ambiguous; possibilities: --form-feeds --format",
                  {}},
        ShellCase{"AnAbbreviationOfSeveral",
                  R"("$Q" --l "$IN")",
                  2,
                  "",
                  "quira10: option '--l' is ambiguous; possibilities: --landscape --line-numbers --list --lead-spaces",
                  {}},
        ShellCase{"GroupedShortOptions", R"("$Q" --print "$IN" -qn 1 -o x.pdf)", 0, "", "", {"x.pdf"}},
        ShellCase{"AGroupEndingInAValueOption", R"("$Q" --print "$IN" -qo x.pdf)", 0, "", "", {"x.pdf"}},
        ShellCase{"AGroupWhoseValueIsMissing", R"("$Q" --print "$IN" -qn)", 2, "", "quira10: -n needs a value", {}},
        ShellCase{"AnUnknownLetterInAGroup", R"("$Q" --print "$IN" -qz)", 2, "", "quira10: unknown option '-z'", {}},
        ShellCase{"OptionsAfterTheFilesAndEndOfOptions",
                  R"(cp "$IN" ./-q && "$Q" --print -qo y.pdf -- -q)",
                  0,
                  "",
                  "",
                  {"-q", "y.pdf"}},
        ShellCase{"VersionAsGnuToolsPrintIt", R"("$Q" --vers)", 0, "quira10 (Quira 10) 1.0.0", "", {}},
        ShellCase{"AListingOntoAFullDisk", R"("$Q" --list "$IN" >/dev/full)", 1, "", kNoRoom, {}},
        ShellCase{"ATsvListingOntoAFullDisk", R"("$Q" --list "$IN" --format tsv >/dev/full)", 1, "", kNoRoom, {}},
        ShellCase{"HelpOntoAFullDisk", R"("$Q" --help >/dev/full)", 1, "", kNoRoom, {}},
        ShellCase{"VersionOntoAFullDisk", R"("$Q" --version >/dev/full)", 1, "", kNoRoom, {}},
        ShellCase{"FontsOntoAFullDisk", R"("$Q" --fonts >/dev/full)", 1, "", kNoRoom, {}},
        ShellCase{"AListingOntoAClosedOutput", R"("$Q" --list "$IN" >&-)", 1, "", kClosed, {}},
        ShellCase{
            "APdfOntoAClosedOutput", R"("$Q" --print "$IN" -o - >&-)", 1, "", "quira10: General Print  (399)", {}},
        ShellCase{
            "APrintThatWritesNothingOutNeedsNoOutput", R"("$Q" --print "$IN" -q -o z.pdf >&-)", 0, "", "", {"z.pdf"}},
        ShellCase{"AClosedInputIsABadDescriptor", R"("$Q" --print - <&-)", 1, "", "quira10: File open  (122)", {}},
        ShellCase{"NoDisplayForTheWindow",
                  R"("$Q" "$IN")",
                  1,
                  "",
                  "quira10: cannot open the window: no display (DISPLAY and WAYLAND_DISPLAY are unset); use --print "
                  "or --list",
                  {}},
        ShellCase{"AJobOptionIsNoFileName",
                  R"("$Q" --print "$IN" -o sides=two-sided-long-edge)",
                  2,
                  "",
                  "quira10: --sides: Test PDF does not print so",
                  {}},
        ShellCase{"AJobOptionThatChangesNothing",
                  R"("$Q" --print "$IN" -q -o sides=one-sided -o copies=1)",
                  0,
                  "",
                  "",
                  {"notes.txt.pdf"}},
        ShellCase{"AJobOptionOfCupsOnly",
                  R"("$Q" --print "$IN" -o number-up=2)",
                  2,
                  "",
                  "quira10: -o number-up: Test PDF takes no job options of a printing system; a CUPS queue does",
                  {}},
        ShellCase{"AFileWithAnEqualsSign", R"("$Q" --print "$IN" -q -o ./sides=x.pdf)", 0, "", "", {"sides=x.pdf"}},
        ShellCase{"AnEqualsSignThatNamesNoJobOption", R"("$Q" --print "$IN" -q -o a=b.pdf)", 0, "", "", {"a=b.pdf"}},
        // The output's folder is found as the kernel finds it, and a path that names none is refused as cp
        // refuses it, with what was there left as it was.
        ShellCase{"ATrailingSlashNeverNamesAFile",
                  R"(echo kept > ex.pdf; "$Q" --print "$IN" -o ex.pdf/; s=$?; cat ex.pdf; exit $s)",
                  1,
                  "kept",
                  "quira10: CreateIC(Printer)  (404)",
                  {"ex.pdf"}},
        ShellCase{"ATrailingSlashNamesAFolderThatIsNotThere",
                  R"("$Q" --print "$IN" -o nonexist/)",
                  1,
                  "",
                  "quira10: CreateIC(Printer)  (404)",
                  {}},
        ShellCase{"AFolderThatIsNotThereBeforeItsDotDot",
                  R"("$Q" --print "$IN" -o sub/../x.pdf)",
                  1,
                  "",
                  "quira10: CreateIC(Printer)  (404)",
                  {}},
        ShellCase{"DotDotBehindALinkIsTheLinkTargetsParent",
                  R"(mkdir -p real/deep && ln -s real/deep lnk && "$Q" --print "$IN" -q -o lnk/../x.pdf &&
                     test -f real/x.pdf && echo in-real)",
                  0,
                  "in-real",
                  "",
                  {"lnk", "real"}},
        ShellCase{"AnEmptyOutputName",
                  R"("$Q" --print "$IN" -o '')",
                  2,
                  "",
                  "quira10: -o takes a FILE or NAME=VALUE, not ''",
                  {}},
        ShellCase{"ABackslashIsPartOfTheName",
                  R"(cp "$IN" 'back\slash.txt' && "$Q" --print -q 'back\slash.txt')",
                  0,
                  "",
                  "",
                  {"back\\slash.txt", "back\\slash.txt.pdf"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A PDF file has one copy and one side: asking for more is refused by name, not silently dropped.
TEST_F(CliOptionsTest, WhatThePdfPrinterCannotDoIsRefusedByName) {
  const std::string input = in_.Write("a.txt", "text\n");
  ProgramResult result = Run({"--print", input, "-n", "2"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err,
            "quira10: --copies 2: Test PDF prints at most 1 copy\nTry 'quira10 --help' for more information.\n");
  result = Run({"--print", input, "--sides", "long"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err, "quira10: --sides: Test PDF does not print so\nTry 'quira10 --help' for more information.\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

// --help names every option there is, and the manual page does too.
TEST_F(CliOptionsTest, HelpAndTheManualNameEveryOption) {
  const ProgramResult help = Run({"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  const std::string manual = ReadFile(QUIRA_SOURCE_DIR "/res/quira10.1.in");
  for (const char* option : {"--list",
                             "--print",
                             "--fonts",
                             "--help",
                             "--version",
                             "--printer",
                             "-d QUEUE",
                             "-P QUEUE",
                             "-o FILE",
                             "-n N",
                             "--copies",
                             "--sides",
                             "--page-range",
                             "--landscape",
                             "--portrait",
                             "--paper",
                             "-q",
                             "--quiet",
                             "--fit-pages",
                             "--format",
                             "--candidate",
                             "--verbose",
                             "--body-font",
                             "--title-font",
                             "--body-style",
                             "--title-style",
                             "--columns",
                             "--tab-size",
                             "--right-margin",
                             "--top-margin",
                             "--proportional-tabs",
                             "--no-proportional-tabs",
                             "--lead-spaces",
                             "--pad-chars",
                             "--min-points",
                             "--title-points",
                             "--no-title"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    std::string roff = option;
    for (std::size_t at = 0; (at = roff.find('-', at)) != std::string::npos; at += 2) roff.insert(at, "\\");
    EXPECT_NE(manual.find(roff.substr(0, roff.find(' '))), std::string::npos) << option;
  }
}

struct SignalCase {
  const char* name;
  int signal;
  bool fromAFifo;  // standard input a FIFO whose writer holds it open, else a long file printing
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitSignalTest : public CliOptionsTest, public ::testing::WithParamInterface<SignalCase> {};

// Ctrl-C and SIGTERM end the program with 128 and the signal's number, as shells report it, while it
// reads a pipe that does not end or while its job prints; nothing of the job is left.
TEST_P(ExitSignalTest, EndsWithTheSignalsStatus) {
  const SignalCase& c = GetParam();
  std::string command = "exec \"$0\" --print --candidate 1";
  int writer = -1;
  std::string input;
  if (c.fromAFifo) {
    input = out_.PathOf("fifo");
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Held open for writing, with a little text in it and no end.
    writer = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "some text\n", 10), 10);
    command += " - < \"$1\"";
  } else {
    input = in_.Write("long.txt", NumberedLines(16000));
    command += " \"$1\"";
  }
  RunOptions options = options_;
  RunningProgram program("/bin/sh", {"-c", command, QuiraBinary(), input}, options);
  // The program runs (the shell has become it) and is reading, or has pages in its hidden file.
  const std::string exe = "/proc/" + std::to_string(program.pid()) + "/exe";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    const bool running = std::filesystem::read_symlink(exe, error) == QuiraBinary();
    bool hidden = false;
    for (const std::string& name : FilesIn(folder_)) hidden = hidden || name.starts_with(".quira10-");
    ready = running && (c.fromAFifo || hidden);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.fromAFifo && ready ? 300 : 2));
  }
  ASSERT_TRUE(ready);
  program.Signal(c.signal);
  const ProgramResult result = program.Wait();
  if (writer >= 0) ::close(writer);
  EXPECT_EQ(result.exitStatus, 128 + c.signal) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalTest,
                         ::testing::Values(SignalCase{"InterruptWhileReadingAPipe", SIGINT, true},
                                           SignalCase{"TerminateWhileReadingAPipe", SIGTERM, true},
                                           SignalCase{"InterruptDuringAJob", SIGINT, false},
                                           SignalCase{"TerminateDuringAJob", SIGTERM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class StalledReaderTest : public CliOptionsTest, public ::testing::WithParamInterface<int> {};

// A PDF written into a pipe whose reader stopped reading: the signal still ends the program at once, as
// it would have with no pipe, rather than once the reader drains it (Ctrl-C alone says so).
TEST_P(StalledReaderTest, ASignalEndsAWriteThatWaits) {
  const std::string input = in_.Write("long.txt", NumberedLines(16000));
  int toReader[2];
  int errors[2];
  ASSERT_EQ(::pipe2(toReader, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
  // Everything the child needs is made before the fork: it only redirects and runs env(1).
  std::vector<std::string> words = {"/usr/bin/env"};
  for (const std::string& name : options_.unsetEnv) words.insert(words.end(), {"-u", name});
  for (const auto& [name, value] : options_.env) words.push_back(name + "=" + value);
  words.insert(words.end(), {QuiraBinary(), "--print", input, "--min-points", "10", "--columns", "1", "-o", "-"});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(toReader[1], STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(toReader[1]);
  ::close(errors[1]);
  // The pipe fills, and the program waits on it.
  const int room = ::fcntl(toReader[0], F_GETPIPE_SZ);
  int held = 0;
  for (int i = 0; i < 3000 && held < room; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(::ioctl(toReader[0], FIONREAD, &held), 0);
  }
  ASSERT_GE(held, room);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 500 && ended == 0; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  std::string said(4096, '\0');
  const ssize_t got = ::read(errors[0], said.data(), said.size());
  said.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  ::close(toReader[0]);
  ::close(errors[0]);
  ASSERT_NE(ended, 0) << "still writing 5 s after the signal";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_EQ(said, GetParam() == SIGINT ? "quira10: interrupted\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledReaderTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// -d and -P print on that CUPS destination of the private scheduler, as lp and lpr take it, in place of
// the profile's PDF printer; a destination that is not there is reported when the job starts.
class CliDestinationTest : public CliOptionsTest {
 protected:
  void SetUp() override {
    QUIRA_START_PRIVATE_CUPS(cups_, "quira-dest");
    options_.env["CUPS_SERVER"] = cups_.socket();
  }

  std::vector<std::string> Completed() const {
    std::vector<std::string> jobs;
    for (const std::string& line : SplitLines(cups_.Run("lpstat", {"-W", "completed", "-o", "quira-dest"}).out)) {
      if (!line.empty()) jobs.push_back(line.substr(0, line.find(' ')));
    }
    return jobs;
  }

  testing::PrivateCups cups_;
};

TEST_F(CliDestinationTest, PrintsOnTheDestinationNamed) {
  const std::string input = in_.Write("notes.txt", NumberedLines(20));
  int jobs = 0;
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"-d", "quira-dest"}, {"-P", "quira-dest"}, {"-dquira-dest"}, {"-Pquira-dest"}}) {
    std::vector<std::string> args = {"--print", input};
    args.insert(args.end(), how.begin(), how.end());
    const ProgramResult result = Run(args);
    ASSERT_EQ(result.exitStatus, 0) << how.front() << ": " << result.err;
    ++jobs;
    EXPECT_TRUE(std::regex_match(result.out, std::regex("quira-dest-[0-9]+\n"))) << result.out;
    for (int i = 0; i < 200 && static_cast<int>(Completed().size()) < jobs; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(static_cast<int>(Completed().size()), jobs) << how.front();
  }
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  const ProgramResult missing = Run({"--print", input, "-d", "not-there"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_TRUE(missing.err.starts_with("quira10: CreateIC(Printer)  (404)\n  no destination 'not-there'"))
      << missing.err;
}

// The job's options reach the queue as its attributes, the paper laid out among them; a queue that
// prints on one side refuses --sides by name.
TEST_F(CliDestinationTest, TheJobsOptionsGoWithTheJob) {
  testing::PpdChanges duplex;
  duplex.duplex = true;
  ASSERT_TRUE(cups_.AddQueue("quira-duplex", duplex)) << cups_.error();
  // The queue keeps its jobs, so that their attributes can be read.
  ASSERT_EQ(cups_.Run("cupsdisable", {"quira-duplex"}).exitStatus, 0);
  cupsSetServer(nullptr);
  const std::string input = in_.Write("notes.txt", NumberedLines(400));
  const ProgramResult result = Run({"--print", input, "-d", "quira-duplex", "-n", "2", "--sides", "short", "--paper",
                                    "a4", "--landscape", "--page-range", "1-2"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_TRUE(std::regex_match(result.out, std::regex("quira-duplex-[0-9]+\n"))) << result.out;
  std::map<std::string, std::string> attributes = testing::JobAttributes(JobNumber(result.out));
  EXPECT_EQ(attributes["copies"], "2");
  EXPECT_EQ(attributes["sides"], "two-sided-short-edge");
  EXPECT_EQ(attributes["media"], "iso_a4_210x297mm");
  EXPECT_EQ(attributes["orientation-requested"], "landscape");
  // The same typed as lp takes them, and one that the program has no option of its own for.
  const ProgramResult typed =
      Run({"--print", input, "-d", "quira-duplex", "-o", "copies=3", "-o", "sides=two-sided-long-edge", "-o",
           "media=a4", "-o", "orientation-requested=4", "-o", "number-up=2", "-o", "page-ranges=1-2"});
  ASSERT_EQ(typed.exitStatus, 0) << typed.err;
  attributes = testing::JobAttributes(JobNumber(typed.out));
  EXPECT_EQ(attributes["copies"], "3");
  EXPECT_EQ(attributes["sides"], "two-sided-long-edge");
  EXPECT_EQ(attributes["media"], "iso_a4_210x297mm");
  EXPECT_EQ(attributes["orientation-requested"], "landscape");
  EXPECT_EQ(attributes["number-up"], "2");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{});
  const ProgramResult oneSided = Run({"--print", input, "-d", "quira-dest", "--sides", "long"});
  EXPECT_EQ(oneSided.exitStatus, 2);
  EXPECT_EQ(oneSided.err,
            "quira10: --sides: quira-dest does not print so\nTry 'quira10 --help' for more information.\n");
}

// A pipe printed on a queue: `cmd | quira10 --print -d QUEUE`.
TEST_F(CliDestinationTest, APipePrintsOnTheDestination) {
  const ProgramResult result = Run({"--print", "-d", "quira-dest", "-q"}, NumberedLines(20));
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  for (int i = 0; i < 200 && Completed().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(Completed().size(), 1u);
}

}  // namespace
}  // namespace quira
