// The export tool's stand-ins for the platform's picture services: the
// first picture loaded or bitmap made loads the picture library (beside the
// tool) and from then on every call goes to it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "errors.h"
#include "picture_module.h"

namespace ornivel {

namespace {

// The library's services, loaded at the first call; EInOutError when the
// library cannot be loaded.
const TPictureServices& Services() {
  static const TPictureServices Loaded = [] {
    char Self[PATH_MAX];
    const ssize_t Length = ::readlink("/proc/self/exe", Self, sizeof Self - 1);
    std::string Path = Length > 0 ? std::string(Self, std::size_t(Length)) : std::string();
    Path = Path.substr(0, Path.find_last_of('/') + 1) + ORNIVEL_PICTURE_MODULE;
    void* Library = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Library) throw EInOutError(std::string("cannot load the picture library: ") + ::dlerror());
    const auto Entry = reinterpret_cast<TPictureServicesEntry>(::dlsym(Library, PictureServicesEntryName));
    if (!Entry) throw EInOutError("the picture library has no entry " + std::string(PictureServicesEntryName));
    TPictureServices S;
    Entry(S);
    if (!S.Loader || !S.Maker) throw EInOutError("the picture library gave no services");
    return S;
  }();
  return Loaded;
}

std::unique_ptr<TPicture> LoadLazily(const std::string& FileName) { return Services().Loader(FileName); }

std::unique_ptr<TBitmap> MakeLazily(std::int32_t Width, std::int32_t Height) {
  return Services().Maker(Width, Height);
}

}  // namespace

void InstallLazyPictures() {
  PictureLoader = &LoadLazily;
  BitmapMaker = &MakeLazily;
}

}  // namespace ornivel
