// The archive work itself, as archive.h describes each call, done in the calling process
// through libzip: the calls of archive.h run these in a job process of their own.
#pragma once

#include "pc/archive/archive.h"

namespace pc::archive::direct {

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits);
std::vector<std::string> listing(const std::string& archivePath);
std::optional<std::vector<std::string>> entryNames(const std::string& archivePath);
void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate);
void addQuickly(const std::string& archivePath, const std::vector<std::string>& files);
void move(const std::string& archivePath, const std::string& file);
bool removeEntry(const std::string& archivePath, const std::string& name);
void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace pc::archive::direct
