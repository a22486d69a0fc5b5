// The speaking tool run as the reader runs it, against a driver that records its calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "child_process.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using speaker_testing::runChild;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

// The last five of the eleven lines come back as the recorded call "parameters 1 0 5 6 7", so a
// change here needs the same change in both openings below.
const std::string kConfig =
    "notepad\r\nNONE\r\nme\r\nC:\\QWK\\\r\nN\r\nS\r\n1\r\n0\r\n5\r\n6\r\n7\r\n";
// It doubles as the mark for an environment variable to leave unset. The tests compare the whole
// string with it, so talk text that merely begins with this byte, such as a voice line, is still
// written out.
const std::string kNoFile = "\x01";  // a file the case leaves out
// The calls expected ahead of the first spoken line, in order. The second entry repeats the
// fixture's BLASTER text, and the cases in which the driver refuses a step expect this list cut
// off after that step.
const Lines kOpening = {"version", "environment A220 I5 D1 T6", "initialise",
                        "parameters 1 0 5 6 7"};

// Differs from kOpening only in the second entry: with BLASTER unset or empty the driver is handed
// H5 and P330 as well.
const Lines kUsualCardOpening = {"version", "environment A220 I5 D1 H5 P330 T6", "initialise",
                                 "parameters 1 0 5 6 7"};

// The left list is taken by value, so a shared opening is copied and extended while the constant
// stays as it was.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cases fill this aggregate by position, so a field added or moved in the middle shifts the
// values of every case that reaches past it.
struct LektaroCase {
  const char* name;
  // The value kNoFile takes a variable out, while an empty string passes it on set but empty. The
  // two BLASTER cases need that difference.
  std::map<std::string, std::string> environment;  // added to, or with "" unset from, the usual
  std::string talk = "hello\r\n";
  std::string config = kConfig;
  // Without a value no input descriptor is handed over. With one, the text goes to a file that is
  // opened as the tool's input.
  std::optional<std::string> keys;  // waiting on standard input
  std::string output;
  Lines calls;
  // The error cases expect 0 too, so a failure shows in the printed message and in where the calls
  // stop.
  int exitStatus = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LektaroCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LektaroCase& c, std::ostream* out) {
  *out << c.name;
}

// GoogleTest builds a new fixture for each case, so no record or file of one run is seen by the
// next.
class Lektaro : public testing::TestWithParam<LektaroCase> {
 protected:
  Lektaro() {
    fs::create_directories(temp.file("sb16/DRV"));
    // SOUND points at sb16 by default, so the tool loads the driver that writes down its calls.
    // Creating the link throws if the name is already taken.
    fs::create_symlink(ZORAVEL_RECORDING_DRIVER, temp.file("sb16/DRV/CTTS.DRV"));
    // Plain text under the driver's name: the file is found but cannot be loaded.
    temp.write("notes/DRV/CTTS.DRV", "not a driver");
  }

  // Lays the changes over the usual variables and returns NAME=value strings. Going through a map
  // keeps each name single, so a changed BLASTER replaces the usual one instead of standing beside
  // it.
  std::vector<std::string> environment(const std::map<std::string, std::string>& changes) const {
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/bin:/bin"},
        {"BLASTER", "A220 I5 D1 T6"},
        {"SOUND", temp.file("sb16")},
        {"ZORAVEL_TEST_DRIVER_RECORD", temp.file("calls.txt")}};
    for (const auto& [name, value] : changes) env[name] = value;
    std::vector<std::string> out;
    // Unset variables are dropped only here, after the merge: {"BLASTER", kNoFile} overwrites the
    // usual value first and is then skipped, leaving three of the four entries.
    for (const auto& [name, value] : env)
      if (value != kNoFile) out.push_back(name + "=" + value);
    return out;
  }

  // Splits the record into one entry per line. This works for talk text with line feeds in it
  // because the record shows them escaped, as in "say one\x0Atwo".
  Lines calls() const {
    std::istringstream in(temp.read("calls.txt"));
    Lines out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // A copy of the tool with no driver beside it, as the build has one.
  std::string lonelyTool() const {
    fs::create_directories(temp.file("bin"));
    // A link would lead back to the build folder and the driver there. The copy throws if the
    // target exists, so a test can call this once.
    fs::copy_file(speaker_testing::programPath("lektaro"), temp.file("bin/lektaro"));
    return temp.file("bin/lektaro");
  }

  TempFolder temp;
};

TEST_P(Lektaro, SpeaksOrReportsAsSpecified) {
  const LektaroCase& c = GetParam();
  // An empty string still writes an empty file; only kNoFile leaves it out.
  if (c.config != kNoFile) temp.write("zoravel.cfg", c.config);
  // Made even when there is no talk file, so that case lacks the file alone and not its folder.
  fs::create_directories(temp.file("ZORAVEL$"));
  if (c.talk != kNoFile) temp.write("ZORAVEL$/TALK.TXT", c.talk);
  int input = -1;
  if (c.keys) {
    temp.write("keys", *c.keys);
    // A regular file and not a pipe, because its read position can be asked for after the run.
    input = ::open(temp.file("keys").c_str(), O_RDONLY);
  }
  speaker_testing::ChildResult result = runChild({{speaker_testing::programPath("lektaro")},
                                                  environment(c.environment),
                                                  temp.path().string(),
                                                  input});
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  // The whole list is compared, so an extra call or a missing "terminate" fails the case as well.
  EXPECT_EQ(calls(), c.calls);
  if (input >= 0) {
    // The child inherits the same open file and shares its position with this descriptor. Had the
    // tool read the waiting "x", the position would be 1 here.
    EXPECT_EQ(::lseek(input, 0, SEEK_CUR), 0) << "the stopping key is left for the reader";
    ::close(input);
  }
}

// Compared letter for letter with the tool's output, spelling included.
const std::string kInitError = "Error initalizing driver or VOKARIS.EXE not installed.\n";

// The driver's answers are steered by variables: FAIL 1 stops at the environment, 2 at initialise,
// and 5 leaves both lines said. Version 256 passes as 1.00 and 255 does not; 32768 read as signed
// sixteen bits is -32768, so it is too low. Halves go to the even neighbour: 2.5 gives 2, while
// 3.5 gives 4 and 9.5 gives 10. The closing function turns each case name into a test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, Lektaro,
    testing::Values(
        LektaroCase{"SpeaksEachLineThenTerminates",
                    {},
                    "hello\r\nworld\r\n",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say hello", "say world", "terminate"}},
        LektaroCase{
            "EmptyTalkFileSpeaksNothing", {}, "", kConfig, {}, "", kOpening + Lines{"terminate"}},
        LektaroCase{"LinesStayWholeEmptyOnesAreSaidAndTheLastNeedsNoEnd",
                    {},
                    "a, \"quoted\" line\r\n\r\nlast",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say a, \"quoted\" line", "say ", "say last", "terminate"}},
        // A voice line is never said: it names the language of the lines after it, and
        // one that names no valid language means the user's voice.
        LektaroCase{"VoiceLinesChooseTheLanguageOfTheLinesAfterThem",
                    {},
                    "hi\r\n\x01VOICE es\r\nhola\r\n\x01VOICE\r\nhello\r\n"
                    "\x01VOICE ES;rm -rf\r\nbye\r\n\x01other\r\n",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say hi", "language es", "say hola", "language", "say hello",
                                     "language", "say bye", "language", "terminate"}},
        LektaroCase{"LineFeedsAloneAreOneLine",
                    {},
                    "one\ntwo\nthree\n",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say one\\x0Atwo\\x0Athree\\x0A", "terminate"}},
        LektaroCase{"AKeyAlreadyWaitingSpeaksNothingAndDoesNotTerminate",
                    {},
                    "first\r\nsecond\r\n",
                    kConfig,
                    "x",
                    "",
                    kOpening},
        LektaroCase{"HalvesRoundToEven",
                    {},
                    "hi\r\n",
                    "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n2.5\r\n3.5\r\n9.5\r\n",
                    {},
                    "",
                    Lines{"version", "environment A220 I5 D1 T6", "initialise",
                          "parameters 1 1 2 4 10", "say hi", "terminate"}},
        LektaroCase{"ACommaInTheEditorCommandKeepsTheValuesInPlace",
                    {},
                    "hi\r\n",
                    "ed /x,y,z\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n0\r\n5\r\n6\r\n7\r\n",
                    {},
                    "",
                    kOpening + Lines{"say hi", "terminate"}},
        LektaroCase{"SayResultsAreNotLookedAt",
                    {{"ZORAVEL_TEST_DRIVER_FAIL", "5"}},
                    "a\r\nb\r\n",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say a", "say b", "terminate"}},
        LektaroCase{"NoBlasterStandsForTheUsualCard",
                    {{"BLASTER", kNoFile}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "",
                    kUsualCardOpening + Lines{"say hi", "terminate"}},
        LektaroCase{"EmptyBlasterStandsForTheUsualCard",
                    {{"BLASTER", ""}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "",
                    kUsualCardOpening + Lines{"say hi", "terminate"}},
        LektaroCase{"VersionOneZeroIsAccepted",
                    {{"ZORAVEL_TEST_DRIVER_VERSION", "256"}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "",
                    kOpening + Lines{"say hi", "terminate"}},
        LektaroCase{"VersionZeroNinetyNineIsRefused",
                    {{"ZORAVEL_TEST_DRIVER_VERSION", "255"}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "Invalid CTTS.DRV - I need CTTS.DRV version 1.00 or higher.\n",
                    {"version"}},
        LektaroCase{"AVersionNegativeAsSixteenBitsIsRefused",
                    {{"ZORAVEL_TEST_DRIVER_VERSION", "32768"}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "Invalid CTTS.DRV - I need CTTS.DRV version 1.00 or higher.\n",
                    {"version"}},
        LektaroCase{"RefusedEnvironment",
                    {{"ZORAVEL_TEST_DRIVER_FAIL", "1"}},
                    "hi\r\n",
                    kConfig,
                    {},
                    "Environment is not valid\n",
                    {"version", "environment A220 I5 D1 T6"}},
        LektaroCase{"FailedInitialise",
                    {{"ZORAVEL_TEST_DRIVER_FAIL", "2"}},
                    "hi\r\n",
                    kConfig,
                    {},
                    kInitError,
                    {"version", "environment A220 I5 D1 T6", "initialise"}},
        LektaroCase{"MissingConfigurationIsReportedBeforeBlaster",
                    {{"BLASTER", kNoFile}},
                    "hi\r\n",
                    kNoFile,
                    {},
                    "File not found: zoravel.cfg\n",
                    {},
                    0},
        LektaroCase{"ShortConfiguration",
                    {},
                    "hi\r\n",
                    "ed\r\nNONE\r\nme\r\n",
                    {},
                    "Input past end of file: zoravel.cfg\n",
                    {},
                    0},
        LektaroCase{"MissingTalkFile",
                    {},
                    kNoFile,
                    kConfig,
                    {},
                    "File not found: .\\zoravel$\\talk.txt\n",
                    kOpening,
                    0}),
    [](const testing::TestParamInfo<LektaroCase>& info) { return std::string(info.param.name); });

// The current folder is where decoded and moved files land; a relative SOUND points there.
TEST_F(Lektaro, NeverLoadsADriverFromTheCurrentFolder) {
  // The folder has a full configuration and talk text, so the run cannot stop early for want of
  // either.
  temp.write("here/zoravel.cfg", kConfig);
  temp.write("here/ZORAVEL$/TALK.TXT", "hi");
  fs::create_directories(temp.file("here/DRV"));
  fs::create_symlink(ZORAVEL_RECORDING_DRIVER, temp.file("here/ctts.drv"));
  // With SOUND set to "." this is the very path a lookup below SOUND would give, so the tool has
  // to turn the relative folder down.
  fs::create_symlink(ZORAVEL_RECORDING_DRIVER, temp.file("here/DRV/CTTS.DRV"));
  const std::string tool = lonelyTool();
  for (const std::string& sound : {kNoFile, std::string("."), std::string("here")}) {
    auto result = runChild({{tool}, environment({{"SOUND", sound}}), temp.file("here")});
    // The recording driver writes its calls to this file, so its absence shows that neither link
    // was used.
    EXPECT_FALSE(fs::exists(temp.file("calls.txt"))) << sound;
    // An installed driver may be loaded instead, and then the message does not appear; the check
    // above still holds.
    if (!fs::exists(ZORAVEL_INSTALLED_DRIVER)) {
      EXPECT_EQ(result.output, "Error loading CTTS.DRV or CTTS.DRV not found\n") << sound;
    }
  }
}

// The build has a working driver beside the tool, yet the error is expected: a bad file under
// SOUND is reported and not passed over for another driver.
TEST_F(Lektaro, ReportsAFileThatIsNoDriver) {
  temp.write("zoravel.cfg", kConfig);
  temp.write("ZORAVEL$/TALK.TXT", "hi");
  auto result = runChild({{speaker_testing::programPath("lektaro")},
                          environment({{"SOUND", temp.file("notes")}}),
                          temp.path().string()});
  EXPECT_EQ(result.output, "Error loading CTTS.DRV or CTTS.DRV not found\n");
}

TEST_F(Lektaro, ReportsAMissingDriver) {
  // The tool would find an installed driver, and then nothing would be missing.
  if (fs::exists(ZORAVEL_INSTALLED_DRIVER)) GTEST_SKIP() << "a driver is installed";
  temp.write("zoravel.cfg", kConfig);
  temp.write("ZORAVEL$/TALK.TXT", "hi");
  // Both other places are empty: SOUND names a folder that does not exist, and the copied tool has
  // no driver next to it.
  auto result = runChild(
      {{lonelyTool()}, environment({{"SOUND", temp.file("nowhere")}}), temp.path().string()});
  EXPECT_EQ(result.output, "Error loading CTTS.DRV or CTTS.DRV not found\n");
  EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
