// Folders checked once and held open, and files never written through a link: whatever
// someone puts in the place of the work folder or of one of its files after the check,
// the place a link points to stays byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/files/output_file.h"
#include "support/headless.h"

namespace {

namespace files = pc::files;
namespace fs = std::filesystem;
using testing_support::TempFolder;
using Names = std::vector<std::string>;

struct Operation {
  const char* what;
  std::function<void()> run;
  const char* written;  // the file it leaves in the held folder, "" for none
  // Reading back what it wrote goes by the folder's name, which leads into the swapped
  // folder: there it may refuse, never write.
  bool checksByName = false;
};

std::vector<Operation> operationsOn(const std::string& dir) {
  return {
      {"write", [=] { files::writeAll(dir + "/new.txt", "new"); }, "new.txt"},
      {"append", [=] { files::append(dir + "/old.txt", "+"); }, "old.txt"},
      {"truncate", [=] { files::truncate(dir + "/old.txt", 1); }, "old.txt"},
      {"replace", [=] { files::replaceAtomically(dir + "/old.txt", "replaced"); }, "old.txt"},
      {"records", [=] { files::RecordFile(dir + "/head.lst", 4).put(1, "rec"); }, "head.lst"},
      {"output file",
       [=] {
         files::OutputFile out(dir + "/messages.txt");
         out.write("text");
         out.close();
       },
       "messages.txt"},
      {"copy", [=] { files::copyFile("source.txt", dir + "/copy.txt"); }, "copy.txt"},
      {"rename", [=] { files::renameNoReplace(dir + "/old.txt", dir + "/moved.txt"); },
       "moved.txt"},
      {"remove", [=] { files::removeFile(dir + "/old.txt"); }, ""},
      {"remove matching", [=] { files::removeMatching(dir, "*.TXT"); }, ""},
      {"archive", [=] { pc::archive::add(dir + "/P.QWK", {"source.txt"}, true); }, "P.QWK"},
      {"move into archive", [=] { pc::archive::move(dir + "/P.REP", dir + "/old.txt"); }, "P.REP",
       true},
      {"extract", [=] { pc::archive::extract("packet.zip", dir, [](std::string_view) {}); },
       "CONTROL.DAT"},
  };
}

void prepareSwap(const TempFolder& temp) {
  temp.write("source.txt", "source");
  pc::archive::create(temp.file("packet.zip"), {{"CONTROL.DAT", "control"}});
  temp.write("elsewhere/old.txt", "precious");
  temp.write("elsewhere/head.lst", "precious");
  temp.write("W/old.txt", "old");
}

TEST(HeldFolder, AFolderSwappedForALinkAfterTheCheckLeadsNoCallElsewhere) {
  for (const Operation& operation : operationsOn("W")) {
    SCOPED_TRACE(operation.what);
    TempFolder temp;
    prepareSwap(temp);
    files::holdOwnFolder("W");
    fs::rename(temp.file("W"), temp.file("W.held"));
    fs::create_directory_symlink(temp.file("elsewhere"), temp.file("W"));
    try {
      operation.run();
    } catch (const pc::FileError&) {
      EXPECT_TRUE(operation.checksByName) << "failed";
    }
    EXPECT_EQ(temp.names("elsewhere"), (Names{"head.lst", "old.txt"}));
    EXPECT_EQ(temp.read("elsewhere/old.txt"), "precious");
    EXPECT_EQ(temp.read("elsewhere/head.lst"), "precious");
    if (*operation.written) {
      EXPECT_TRUE(fs::exists(temp.file("W.held/") + operation.written));
    }
    files::release("W");
  }
}

TEST(HeldFolder, AFolderRemovedAndMadeAgainIsReachedByItsName) {
  TempFolder temp;
  temp.write("W/old.txt", "old");
  files::holdOwnFolder("W");
  files::removeTree("W");
  files::makeDirectory("W");
  files::writeAll("W/new.txt", "new");
  EXPECT_EQ(temp.read("W/new.txt"), "new");
}

TEST(HeldFolder, ALinkOrAnotherUsersFolderIsNotHeldAsOurOwn) {
  TempFolder temp;
  temp.write("real/x", "x");
  fs::create_directory_symlink(temp.file("real"), temp.file("link"));
  EXPECT_THROW(files::holdOwnFolder("link"), pc::FileError);
  files::holdOwnFolder("missing");  // nothing to hold yet
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(temp.file("real").c_str(), 4321, 4321), 0);
    EXPECT_THROW(files::holdOwnFolder("real"), pc::FileError);
  }
}

// A link put where a file of the work folder will be written: the write refuses it or
// replaces the link itself; what it points to never changes.
TEST(PlantedLink, NoWriteOfTheWorkFolderGoesThroughALink) {
  for (const Operation& operation : operationsOn("W")) {
    SCOPED_TRACE(operation.what);
    TempFolder temp;
    prepareSwap(temp);
    for (const char* name :
         {"new.txt", "head.lst", "messages.txt", "copy.txt", "moved.txt", "P.QWK", "CONTROL.DAT"})
      fs::create_symlink(temp.file("elsewhere/old.txt"), temp.file("W/") + name);
    try {
      operation.run();
    } catch (const pc::FileError&) {
    }
    EXPECT_EQ(temp.names("elsewhere"), (Names{"head.lst", "old.txt"}));
    EXPECT_EQ(temp.read("elsewhere/old.txt"), "precious");
  }
}

// The bookmark goes into the packet through a new copy beside it: links planted at the
// names that copy would take are passed over, and their targets stay as they were.
TEST(PlantedLink, TheBookmarksTemporaryIsNeverALinkPlantedForIt) {
  TempFolder temp;
  pc::archive::create(temp.file("P.QWK"), {{"CONTROL.DAT", "c"}});
  temp.write("elsewhere/precious", "precious");
  temp.write("HEAD.LST", "bookmark");
  for (int attempt = 0; attempt < 3; ++attempt)
    fs::create_symlink(
        temp.file("elsewhere/precious"),
        temp.file("P.QWK.zv" + std::to_string(::getpid()) + "-" + std::to_string(attempt)));
  fs::create_symlink(temp.file("elsewhere/none"),
                     temp.file("P.QWK.zv" + std::to_string(::getpid()) + "-3"));
  pc::archive::add(temp.file("P.QWK"), {temp.file("HEAD.LST")}, true);
  EXPECT_EQ(temp.read("elsewhere/precious"), "precious");
  EXPECT_EQ(temp.names("elsewhere"), Names{"precious"});
  EXPECT_EQ(pc::archive::entryNames(temp.file("P.QWK")), (Names{"CONTROL.DAT", "HEAD.LST"}));
}

}  // namespace
