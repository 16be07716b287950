/*
 * Splits and joins paths as plain strings, and asks the file system only for absolute paths,
 * existence checks and folder creation. Those calls take an error_code, so a file system error
 * gives a fallback or false instead of an exception.
 */
#include "platform/Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string ToPosixSeparators(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DirName(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeExtension(const std::string& name, const std::string& ext) {
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/c" with ".ini" becomes "a.b/c.ini", not
  // "a.ini".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  if (name.front() == '/' || dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string ResolveSourceName(const std::string& mainSourceDir, const std::string& name) {
  // Separators are turned first, so "\inc\x" counts as absolute in JoinPath, while "inc\x" under
  // "src" gives "src/inc/x".
  return JoinPath(mainSourceDir, ToPosixSeparators(name));
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  return p.lexically_normal().string();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool ForceDirectories(const std::string& dir) {
  // DirName gives "" for a bare file name, which needs no folder made.
  if (dir.empty()) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The check decides, not the error code, so a folder that was already there counts as success.
  return DirectoryExists(dir);
}

bool ForceFileDir(const std::string& filePath) { return ForceDirectories(DirName(filePath)); }

}  // namespace platform
