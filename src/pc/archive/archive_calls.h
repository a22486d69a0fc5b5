// The archive calls, declared once: archive.h includes this list inside pc::archive (each
// call run as a job in a process of its own), archive_direct.h inside
// pc::archive::direct (the work itself, in the calling process through libzip). Include
// it only inside one of those namespaces, after archive.h's types; hence no include guard.

// Extracts every entry into `dir`, overwriting files of the same name (matched without
// regard to case). Entries with an absolute path, a ".." part or a link are refused and
// reported on a progress line; they never write outside `dir`. A file that is not a
// readable archive reports that and extracts nothing. Throws FileError "Disk full" when
// the disk takes no more, and "Too many files" (having said so on a progress line) for
// an archive of more entries than the limit. Returns the names extracted.
// Names are returned as they stand on disk, relative to `dir`, "/" between parts.
std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits);

// The archiver's verbose listing of an archive's contents, one text line each.
std::vector<std::string> listing(const std::string& archivePath);

// The names of the entries, as stored; nothing when the file is not a whole, readable
// archive (a download cut short is not).
std::optional<std::vector<std::string>> entryNames(const std::string& archivePath);

// Adds (or replaces) files in an archive, created if missing; the archive keeps its
// modification date when `keepDate` is set. Each file is stored under its base name in
// capitals, as a PC archive holds it, replacing an entry of that name in any case.
// Throws FileError ("File not found", "Disk full", "Archive error", ...); the archive is
// then as it was.
void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate);

// Like add, for big files written once (the packet builder's bulk packets): deflated for
// speed rather than size.
void addQuickly(const std::string& archivePath, const std::vector<std::string>& files);

// Moves one file into an archive (created if missing): added, then deleted once the
// archive is complete and holds it. On any failure the file stays and FileError is thrown.
void move(const std::string& archivePath, const std::string& file);

// Removes the entries of that name (ignoring case); an archive left with no entries is
// deleted. False when the archive or the entry is not there.
bool removeEntry(const std::string& archivePath, const std::string& name);

// Writes a new archive from named contents held in memory (for the packet builder);
// names are stored exactly as given, an existing file is replaced.
void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries);
