// The architecture map read against the tree: every file and folder it names exists, and
// every folder of sources is named in it, so the map cannot silently fall behind a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& sourceRoot() {
  static const fs::path root(ZORAVEL_SOURCE_DIR);
  return root;
}

std::string mapText() {
  std::ifstream in(sourceRoot() / "ARCHITECTURE.md");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The map without its drawn blocks, whose fences would pair the quotes out of step.
std::string withoutFencedBlocks(std::string text) {
  for (std::size_t open = text.find("```"); open != std::string::npos; open = text.find("```")) {
    const std::size_t close = text.find("```", open + 3);
    text.erase(open, close == std::string::npos ? std::string::npos : close + 3 - open);
  }
  return text;
}

// Every `quoted` word of the map.
std::vector<std::string> quotedWords(const std::string& mapText) {
  const std::string text = withoutFencedBlocks(mapText);
  std::vector<std::string> words;
  for (std::size_t open = text.find('`'); open != std::string::npos;) {
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('`', close + 1);
  }
  return words;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A word the map uses as a name in the tree: a source file, a CMakeLists.txt or a folder.
bool namesTreePath(const std::string& word) {
  if (word.find_first_of(" $*<>") != std::string::npos) return false;
  return endsWith(word, ".h") || endsWith(word, ".cpp") || endsWith(word, "CMakeLists.txt") ||
         (endsWith(word, "/") && word.size() > 1);
}

std::string withoutDots(std::string word) {
  while (word.rfind("../", 0) == 0) word.erase(0, 3);
  if (endsWith(word, "/")) word.pop_back();
  return word;
}

// Paths of the tree below its root, with '/' between parts.
std::vector<std::string> treePaths() {
  std::vector<std::string> paths;
  for (const char* top : {"src", "tests", "tools", "bench", "fuzz", "scripts", "docs"}) {
    const fs::path start = sourceRoot() / top;
    if (!fs::exists(start)) continue;
    paths.push_back(top);
    for (const auto& entry : fs::recursive_directory_iterator(start))
      paths.push_back(fs::relative(entry.path(), sourceRoot()).generic_string());
  }
  return paths;
}

bool inTree(const std::vector<std::string>& paths, const std::string& name) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
    return path == name || endsWith(path, "/" + name);
  });
}

TEST(ArchitectureMap, EveryFileAndFolderItNamesExists) {
  // Library headers the map names, which belong to the system, not the tree.
  const std::set<std::string> notOurs = {".h", "sqlite3.h", "libdeflate.h"};
  const std::vector<std::string> paths = treePaths();
  for (const std::string& word : quotedWords(mapText())) {
    if (!namesTreePath(word) || notOurs.count(word) != 0) continue;
    EXPECT_TRUE(inTree(paths, withoutDots(word)))
        << "ARCHITECTURE.md names `" << word << "`, which is not in the tree";
  }
}

// The folders of src/ that hold sources, relative to src/.
std::vector<std::string> sourceFolders() {
  std::vector<std::string> folders;
  const fs::path src = sourceRoot() / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    const bool holdsSources =
        std::any_of(fs::directory_iterator(entry.path()), fs::directory_iterator(),
                    [](const fs::directory_entry& file) {
                      const std::string ext = file.path().extension().string();
                      return ext == ".h" || ext == ".cpp";
                    });
    if (holdsSources) folders.push_back(fs::relative(entry.path(), src).generic_string());
  }
  return folders;
}

// A folder is named when a word of the map is it, or ends in it, or is a path inside it
// written from the folder's parent or further up ("archive/job/x.cpp" names pc/archive/job).
bool folderNamed(const std::vector<std::string>& words, const std::string& folder) {
  std::vector<std::string> tails;
  for (std::size_t at = 0; at != std::string::npos; at = folder.find('/', at + 1))
    tails.push_back(at == 0 ? folder : folder.substr(at + 1));
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    const std::string name = withoutDots(word);
    return std::any_of(tails.begin(), tails.end(), [&](const std::string& tail) {
      return name == tail || endsWith(name, "/" + tail) || name.rfind(tail + "/", 0) == 0 ||
             name.find("/" + tail + "/") != std::string::npos;
    });
  });
}

TEST(ArchitectureMap, NamesEveryFolderOfSources) {
  const std::vector<std::string> words = quotedWords(mapText());
  for (const std::string& folder : sourceFolders())
    EXPECT_TRUE(folderNamed(words, folder))
        << "src/" << folder << " holds sources the architecture map does not name";
}

}  // namespace
