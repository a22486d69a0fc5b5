// The include rules, read from the sources themselves: each layer includes only itself and
// the layers below it, only the machine layer reaches the system's interfaces, and the
// reader's modules depend on one another without a cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Walks src/, takes the #include lines out of its .h and .cpp files as text, and judges each by
// the names of the two paths involved. allIncludes gathers the records, firstPart and readerModule
// turn a path into a layer or a reader module, and the predicates say whether one may include the
// other. Includes between reader modules also become a graph that findCycle searches. The
// predicates work on plain strings, so the tests try them on small tables of cases as well as on
// the tree. Tests share no changing state: each one that needs the tree reads it again.
struct Include {
  std::string from;  // the including file, relative to src/
  std::string what;  // as written between the quotes or angle brackets
  // Picks the rule that applies: a quoted name is judged as a header of this tree, one in angle
  // brackets as a system or library header.
  bool quoted = false;
};

// The header an #include line names, with whether it is quoted; nothing for other lines.
std::optional<Include> includeOn(std::string_view line, const std::string& relative) {
  // On a line of nothing but blanks find_first_not_of gives npos; taking the smaller of that and
  // the size empties the view, where remove_prefix past the end would be undefined.
  auto skipBlanks = [&] {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  };
  skipBlanks();
  // substr on an emptied view gives an empty view, so blank lines leave here without an index out
  // of range. A line commented out with // leaves here too, since its first character is a slash.
  if (line.substr(0, 1) != "#") return std::nullopt;
  line.remove_prefix(1);
  skipBlanks();
  if (line.substr(0, 7) != "include") return std::nullopt;
  line.remove_prefix(7);
  skipBlanks();
  // This also turns away directives that merely begin with the word, such as #include_next, and an
  // include whose name comes from a macro.
  if (line.empty() || (line[0] != '"' && line[0] != '<')) return std::nullopt;
  const char close = line[0] == '"' ? '"' : '>';
  // The search starts at 1 to step over the opening mark, which for a quoted name is the same
  // character as the closing one. For "a.h" the close is found at 4, and substr(1, 3) gives a.h;
  // whatever follows on the line is ignored.
  const std::size_t end = line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  return Include{relative, std::string(line.substr(1, end - 1)), close == '"'};
}

// Reads line by line with no preprocessing, so an include inside an #if branch counts whether or
// not this build would take that branch.
std::vector<Include> includesOf(const fs::path& source, const std::string& relative) {
  std::vector<Include> found;
  std::ifstream in(source);
  std::string line;
  while (std::getline(in, line))
    if (std::optional<Include> inc = includeOn(line, relative)) found.push_back(*inc);
  return found;
}

// Paths are made relative to src/ with '/' between parts, the same form a quoted include is
// written in. That is what lets firstPart and readerModule treat both ends of an include alike.
std::vector<Include> allIncludes() {
  const fs::path src = fs::path(ZORAVEL_SOURCE_DIR) / "src";
  std::vector<Include> all;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    auto found = includesOf(entry.path(), fs::relative(entry.path(), src).generic_string());
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// The layer of a path: "qwk/header.h" gives "qwk". Without a slash find gives npos and the whole
// name comes back, so a quoted include written without its folder, "header.h", has the layer
// "header.h" and mayInclude refuses it. Quoted includes must therefore be spelled from src/ down,
// even between neighbours in one folder.
std::string firstPart(const std::string& path) {
  return path.substr(0, path.find('/'));
}

// The reader's module of a path below src/reader/ ("reader/timbral/x.h" is "timbral"); a
// file directly in src/reader/ belongs to the main module.
std::string readerModule(const std::string& path) {
  // Drops the leading "reader/", so callers first check that firstPart is "reader". For
  // "reader/x.h" the rest has no slash left, and the file counts as the main module.
  const std::string rest = path.substr(path.find('/') + 1);
  const auto slash = rest.find('/');
  return slash == std::string::npos ? "zoravel" : rest.substr(0, slash);
}

// What a layer may include besides itself: the machine layer nothing, the packet formats
// the machine, the archive of kept mail and every program the packet formats and the
// machine. The reader reaches the archive through its face alone.
bool mayInclude(const std::string& layer, const std::string& target, const std::string& what) {
  // Must come first: the lines below would refuse pc including pc, or one reader header including
  // another.
  if (layer == target) return true;
  if (layer == "pc") return false;
  if (layer == "qwk") return target == "pc";
  if (layer == "reader" && target == "mailstore") return what == "mailstore/mailstore.h";
  // Reached by mailstore and by any layer not named above, so a new program folder may use qwk and
  // pc at once but neither mailstore nor another program.
  return target == "qwk" || target == "pc";
}

// The C++20 standard library's own headers, which every layer may use.
bool isStandardHeader(const std::string& header) {
  // Names are matched whole, so the C headers with .h are not covered: "semaphore" is found here
  // while "semaphore.h" has to be allowed by layerHeaders.
  static const std::set<std::string> standard = {"algorithm",
                                                 "any",
                                                 "array",
                                                 "atomic",
                                                 "barrier",
                                                 "bit",
                                                 "bitset",
                                                 "cassert",
                                                 "cctype",
                                                 "cerrno",
                                                 "cfenv",
                                                 "cfloat",
                                                 "charconv",
                                                 "chrono",
                                                 "cinttypes",
                                                 "climits",
                                                 "clocale",
                                                 "cmath",
                                                 "compare",
                                                 "complex",
                                                 "concepts",
                                                 "condition_variable",
                                                 "coroutine",
                                                 "csetjmp",
                                                 "csignal",
                                                 "cstdarg",
                                                 "cstddef",
                                                 "cstdint",
                                                 "cstdio",
                                                 "cstdlib",
                                                 "cstring",
                                                 "ctime",
                                                 "cuchar",
                                                 "cwchar",
                                                 "cwctype",
                                                 "deque",
                                                 "exception",
                                                 "execution",
                                                 "filesystem",
                                                 "format",
                                                 "forward_list",
                                                 "fstream",
                                                 "functional",
                                                 "future",
                                                 "initializer_list",
                                                 "iomanip",
                                                 "ios",
                                                 "iosfwd",
                                                 "iostream",
                                                 "istream",
                                                 "iterator",
                                                 "latch",
                                                 "limits",
                                                 "list",
                                                 "locale",
                                                 "map",
                                                 "memory",
                                                 "memory_resource",
                                                 "mutex",
                                                 "new",
                                                 "numbers",
                                                 "numeric",
                                                 "optional",
                                                 "ostream",
                                                 "queue",
                                                 "random",
                                                 "ranges",
                                                 "ratio",
                                                 "regex",
                                                 "scoped_allocator",
                                                 "semaphore",
                                                 "set",
                                                 "shared_mutex",
                                                 "source_location",
                                                 "span",
                                                 "sstream",
                                                 "stack",
                                                 "stdexcept",
                                                 "stop_token",
                                                 "streambuf",
                                                 "string",
                                                 "string_view",
                                                 "syncstream",
                                                 "system_error",
                                                 "thread",
                                                 "tuple",
                                                 "type_traits",
                                                 "typeindex",
                                                 "typeinfo",
                                                 "unordered_map",
                                                 "unordered_set",
                                                 "utility",
                                                 "valarray",
                                                 "variant",
                                                 "vector",
                                                 "version"};
  return standard.count(header) != 0;
}

// The system and library headers each layer may include beyond the standard library; a
// name ending in '/' allows a folder. A layer missing here may include none: the machine
// layer is the one place that talks to the system.
const std::map<std::string, std::vector<std::string>>& layerHeaders() {
  // Built once, on the first call, and returned by reference. The caller compares an iterator from
  // one call with end() from another, which is valid because both belong to this one map.
  static const std::map<std::string, std::vector<std::string>> headers = {
      {"pc", {"curses.h",    "ncurses.h", "term.h",      "zip.h",       "isa-l/igzip_lib.h",
              "zipconf.h",   "unistd.h",  "fcntl.h",     "signal.h",    "poll.h",
              "dirent.h",    "termios.h", "spawn.h",     "dlfcn.h",     "langinfo.h",
              "pthread.h",   "pwd.h",     "grp.h",       "netdb.h",     "locale.h",
              "stdlib.h",    "time.h",    "wchar.h",     "sys/",        "arpa/",
              "netinet/",    "ncurses/",  "ncursesw/",   "espeak/",     "espeak-ng/",
              "pcaudiolib/", "curl/",     "emmintrin.h", "immintrin.h", "speech-dispatcher/",
              "sqlite3.h"}},
      // SSE2 and AVX2 for the scans over a packet's blocks and text: the compiler's own,
      // not the system's.
      {"qwk", {"emmintrin.h"}},
      {"mailstore", {"sqlite3.h"}},
  };
  return headers;
}

// Standard headers pass before the layer is looked up, so a layer with no entry still gets
// <vector>. Anything else needs an entry that matches.
bool layerMayIncludeSystemHeader(const std::string& layer, const std::string& header) {
  if (isStandardHeader(header)) return true;
  auto allowed = layerHeaders().find(layer);
  if (allowed == layerHeaders().end()) return false;
  return std::any_of(allowed->second.begin(), allowed->second.end(), [&](const std::string& a) {
    // An entry "sys/" is compared with the first four characters, so it allows "sys/socket.h"; an
    // entry without the slash must equal the whole name. Entries must not be empty, since back()
    // needs a last character.
    return a.back() == '/' ? header.compare(0, a.size(), a) == 0 : header == a;
  });
}

using Graph = std::map<std::string, std::set<std::string>>;

// A cycle of the graph as its nodes in order, first one repeated at the end; empty if
// there is none.
std::vector<std::string> findCycle(const Graph& graph) {
  // A node not yet seen has no entry, and operator[] then creates it as 0, which stands for
  // unvisited.
  std::map<std::string, int> state;  // 1 on the current path, 2 finished
  std::vector<std::string> path;
  std::vector<std::string> cycle;
  // Depth-first search that returns true as soon as a cycle is stored. It is a std::function
  // because the lambda calls itself by name.
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    auto edges = graph.find(node);
    // A node that is only pointed at need not be a key of the graph; it has no edges and is simply
    // finished.
    if (edges != graph.end())
      for (const auto& next : edges->second) {
        // A neighbour still on the current path closes a cycle. With a -> b -> c -> b the path is
        // a, b, c; copying from b onwards leaves out the lead-in a, and adding b again gives b ->
        // c -> b.
        if (state[next] == 1) {
          cycle.assign(std::find(path.begin(), path.end(), next), path.end());
          cycle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    // Leaving the path and being marked finished go together: state 1 must mean the node is in
    // path, or the find above would miss it. A finished node reached again by another route is no
    // cycle and is not searched twice.
    path.pop_back();
    state[node] = 2;
    return false;
  };
  // Each node is tried as a start because the graph may fall into separate pieces. The map's
  // sorted order makes the cycle reported the same on every run.
  for (const auto& [node, edges] : graph)
    if (state[node] == 0 && visit(node)) return cycle;
  return {};
}

// An empty list gives an empty string, which the tests use to mean that no cycle was found.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : " -> ") + part;
  return text;
}

// The figure counts #include lines, not files.
TEST(IncludeRules, TheSourcesAreFound) {
  // Guards the other tests against passing on an empty tree.
  EXPECT_GT(allIncludes().size(), 500u);
}

// EXPECT rather than ASSERT, so one run lists every include that breaks the rule.
TEST(IncludeRules, EachLayerIncludesOnlyItselfAndTheLayersBelow) {
  for (const auto& inc : allIncludes()) {
    if (!inc.quoted) continue;
    EXPECT_TRUE(mayInclude(firstPart(inc.from), firstPart(inc.what), inc.what))
        << inc.from << " includes " << inc.what;
  }
}

// The tree test would also pass if mayInclude allowed everything; these fixed cases hold it to its
// refusals.
TEST(IncludeRules, TheLayerRuleRefusesAReachPastALayerOrAFace) {
  struct Case {
    const char* layer;
    const char* header;
    bool allowed;
  } cases[] = {
      {"reader", "mailstore/mailstore.h", true},
      {"reader", "mailstore/database.h", false},
      {"mailstore", "qwk/header.h", true},
      {"mailstore", "reader/shared/state/reader.h", false},
      {"qwk", "mailstore/mailstore.h", false},
      {"pc", "qwk/header.h", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mayInclude(c.layer, firstPart(c.header), c.header), c.allowed)
        << c.layer << " \"" << c.header << "\"";
}

TEST(IncludeRules, EachLayerIncludesOnlyTheSystemHeadersItIsAllowed) {
  for (const auto& inc : allIncludes()) {
    if (inc.quoted) continue;
    EXPECT_TRUE(layerMayIncludeSystemHeader(firstPart(inc.from), inc.what))
        << inc.from << " includes <" << inc.what << ">";
  }
}

// Pairs names that are easily confused, such as sqlite3.h for mailstore and for reader, and
// includes a layer absent from the table, "newlayer", which still gets <vector>.
TEST(IncludeRules, TheHeaderRuleRefusesWhatALayerIsNotAllowed) {
  struct Case {
    const char* layer;
    const char* header;
    bool allowed;
  } cases[] = {
      {"reader", "curl/curl.h", false},
      {"reader", "semaphore.h", false},
      {"reader", "sched.h", false},
      {"mailrun", "unistd.h", false},
      {"speaker", "espeak-ng/speak_lib.h", false},
      {"qwk", "sys/stat.h", false},
      {"newlayer", "vector", true},
      {"reader", "string_view", true},
      {"pc", "curl/curl.h", true},
      {"pc", "sys/socket.h", true},
      {"pc", "sched.h", false},
      {"qwk", "emmintrin.h", true},
      {"mailstore", "sqlite3.h", true},
      {"reader", "sqlite3.h", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(layerMayIncludeSystemHeader(c.layer, c.header), c.allowed)
        << c.layer << " <" << c.header << ">";
}

TEST(IncludeRules, TheReadersModulesFormNoCycleAndTheSharedCoreNeedsNoModule) {
  Graph modules;
  for (const auto& inc : allIncludes()) {
    if (firstPart(inc.from) != "reader" || !inc.quoted || firstPart(inc.what) != "reader") continue;
    const std::string from = readerModule(inc.from), to = readerModule(inc.what);
    // An include within one module would be an edge from the module to itself, which findCycle
    // reports as a cycle.
    if (from == to) continue;
    modules[from].insert(to);
    // Stands after the check for the same module, so shared headers may include one another but
    // nothing else in the reader.
    EXPECT_NE(from, "shared") << inc.from << " includes " << inc.what;
  }
  EXPECT_EQ(joined(findCycle(modules)), "");
}

// A module reaches another through that module's face.h alone, so what it offers the
// others is written down in one place; the shared core is included header by header.
bool reachesThroughTheFace(const std::string& what) {
  // The face must sit directly in the module's folder. A header directly in src/reader/ belongs to
  // "zoravel", whose face path it cannot equal, so other modules cannot include it.
  const std::string target = readerModule(what);
  return target == "shared" || what == "reader/" + target + "/face.h";
}

TEST(IncludeRules, AModuleIncludesAnotherOnlyThroughItsFace) {
  for (const auto& inc : allIncludes()) {
    if (firstPart(inc.from) != "reader" || !inc.quoted || firstPart(inc.what) != "reader") continue;
    // Inside a module any header may be included directly; the face matters between modules.
    if (readerModule(inc.from) == readerModule(inc.what)) continue;
    EXPECT_TRUE(reachesThroughTheFace(inc.what)) << inc.from << " includes " << inc.what;
  }
  struct Case {
    const char* what;
    bool allowed;
  } cases[] = {
      {"reader/finding/face.h", true},
      {"reader/shared/state/reader.h", true},
      {"reader/finding/finding.h", false},
      {"reader/timbral/voice/voice_settings.h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(reachesThroughTheFace(c.what), c.allowed) << c.what;
}

// The second case reaches c twice, through b and directly, and must not count as a cycle. The
// fourth checks that the way into a cycle is left out of the answer, the last that a node pointing
// at itself is found.
TEST(IncludeRules, TheCycleSearchFindsACycleWhereThereIsOne) {
  struct Case {
    Graph graph;
    std::string cycle;
  } cases[] = {
      {{{"a", {"b"}}, {"b", {"c"}}}, ""},
      {{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}, ""},
      {{{"a", {"b"}}, {"b", {"a"}}}, "a -> b -> a"},
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}, "b -> c -> b"},
      {{{"x", {"x"}}}, "x -> x"},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(findCycle(c.graph)), c.cycle);
}

}  // namespace
