// New files put in place by name, without following what stood there.
#include "new_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filestuf.h"

namespace ornivel {

bool PlaceNewFile(const std::string& Path, const std::string& Bytes, mode_t Mode,
                  const std::function<bool(int Fd)>& Finish) {
  const std::size_t slash = Path.rfind('/') + 1;
  // Shortened so that the added parts still fit the longest name allowed.
  std::string temp = Path.substr(0, slash) + "." + Path.substr(slash).substr(0, 200) + ".XXXXXX";
  // mkostemp makes the name exclusively: nothing planted there is opened.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool done = ::fchmod(fd, Mode) == 0 && WriteAll(fd, Bytes.data(), Bytes.size()) && (!Finish || Finish(fd)) &&
              ::fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  if (done && ::rename(temp.c_str(), Path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

int CreateFreshFile(const std::string& Path, mode_t Mode) {
  ::unlink(Path.c_str());
  return ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
}

mode_t ModeOf(const std::string& Path, mode_t Default) {
  struct stat st {};
  return ::lstat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : Default;
}

}  // namespace ornivel
