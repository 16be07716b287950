#pragma once
// POSIX path helpers. Sources may write Windows-style names: a "\" is taken as "/".
#include <string>

namespace platform {

// "\" becomes "/".
std::string ToPosixSeparators(const std::string& name);

// The folder part of a path without its final "/" ("" for a bare name, "/" for the root).
std::string DirName(const std::string& path);

// The name after the last "/".
std::string BaseName(const std::string& path);

// `name` with its extension (from the last "." of the base name) replaced by `ext` (".ini").
std::string ChangeExtension(const std::string& name, const std::string& ext);

// Joins a folder and a relative name; an absolute name stands alone.
std::string JoinPath(const std::string& dir, const std::string& name);

// A name written in a source, resolved against the main source's folder, keeping subfolders.
std::string ResolveSourceName(const std::string& mainSourceDir, const std::string& name);

// An absolute, lexically normal form of `path` ("." and ".." folded), relative to the working folder.
std::string AbsolutePath(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Creates the folder of `filePath` and its parents; true when it exists afterwards.
bool ForceFileDir(const std::string& filePath);
bool ForceDirectories(const std::string& dir);

}  // namespace platform
