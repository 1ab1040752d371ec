// Writing the setup tools' files so that whatever stands at the name (a
// symbolic link, another name of someone's file) is replaced, never written
// through.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace ornivel {

// Puts a new file holding Bytes, with permission bits Mode, at Path. The
// bytes go to a new file beside it, made where nothing stood, which takes
// Path's name only once it is whole: a link at Path is replaced as a name,
// its target left as it was; a folder at Path stays and the write fails.
// Finish, when given, gets the new file's descriptor before it takes the
// name (to set its times); its false fails the write. False, with Path as
// it was, when anything fails. What writers killed midway left in the
// folder is taken away first (RemoveLeftoverNewFiles).
bool PlaceNewFile(const std::string& Path, const std::string& Bytes, mode_t Mode = 0644,
                  const std::function<bool(int Fd)>& Finish = {});
// The same for the file Name in the open folder Folder.
bool PlaceNewFileAt(int Folder, const std::string& Name, const std::string& Bytes, mode_t Mode = 0644,
                    const std::function<bool(int Fd)>& Finish = {});

// Takes away the files that PlaceNewFile's writers left half written in
// Folder when they were killed: each is named for the file it was to become
// and the process writing it, and only one of this user's whose writer has
// ended and holds it no more goes. A folder that cannot be read is passed.
void RemoveLeftoverNewFiles(const std::string& Folder);
void RemoveLeftoverNewFilesAt(int Folder);

// The permission bits of the regular file at Path itself (a link is not
// followed), else Default.
mode_t ModeOf(const std::string& Path, mode_t Default);

}  // namespace ornivel
