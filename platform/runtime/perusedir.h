// TPeruseDir: walks a folder, and its sub-folders and zip archives when asked, calling back for
// each folder and each file that matches the masks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/result.h"

namespace corvane {

struct TPeruseFile {
  std::string folder;        // the folder holding the file, or the zip archive
  std::string name;          // the file's name; for a zip member its name within its inner folder
  int64_t size = 0;
  double modified = 0;       // Julian day, local time
  std::string zip_file;      // the archive's full name; empty for a plain file
  int64_t zip_entry = 0;     // the member's number in the archive from 1; 0 for a plain file
  std::string inner_folder;  // the member's folder within the archive, "" at its top
  std::string FullName() const;  // folder + "/" + name (for a member: archive + "/" + inner path)
};

class TPeruseDir {
public:
  // Masks are separated by ";" and compared without case; "*" and "*.*" match every name.
  TPeruseDir(std::string file_masks = "*.*", std::string folder_masks = "*.*", bool subfolders = true,
             bool within_zips = false);

  // Called before a folder's files; false passes the folder over (and its sub-folders).
  std::function<bool(const std::string& folder)> OnFolder;
  // Called for each matching file; false ends the walk.
  std::function<bool(const TPeruseFile& file)> OnFile;
  // Progress through an archive's members.
  std::function<void(const std::string& zip_file, int64_t done, int64_t total)> OnZipRead;

  // Walks the root. Folders reached again through a symbolic link are passed over, so a link
  // loop ends; the walk also ends when the stop state asks. Fails when the root is no folder.
  TStatus Walk(const std::string& root);
  int64_t FilesFound() const { return fFilesFound; }
  bool Stopped() const { return fStopped; }

  static bool MatchesMasks(const std::string& name, const std::string& masks);

private:
  // False when the archive cannot be opened (it is then taken as a plain file).
  bool WalkZip(const std::string& folder, const std::string& zip_path);

  std::string fFileMasks, fFolderMasks;
  bool fSubfolders, fWithinZips;
  int64_t fFilesFound = 0;
  bool fStopped = false;
};

}  // namespace corvane
