// A plug-in library for the host's tests, built in several variants (the
// macro PLUGIN_VARIANT names one). It writes what happens to it, one line
// each, to the file named by ORNIVEL_TEST_PLUGIN_LOG, in the process whose
// id ORNIVEL_TEST_PLUGIN_HOST holds (when set), not in the host's trial
// loads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "lookup_table.h"
#include "plugin_api.h"
#include "rectangle.h"
#include "resource_manager.h"

#define TEXT2(X) #X
#define TEXT(X) TEXT2(X)

namespace {

void Log(const char* What) {
  if (const char* Host = std::getenv("ORNIVEL_TEST_PLUGIN_HOST"); Host && std::atol(Host) != long(getpid())) return;
  if (const char* Path = std::getenv("ORNIVEL_TEST_PLUGIN_LOG")) {
    if (FILE* F = std::fopen(Path, "a")) {
      std::fprintf(F, "%s %s\n", TEXT(PLUGIN_VARIANT), What);
      std::fclose(F);
    }
  }
}

__attribute__((constructor)) void Loaded() { Log("loaded"); }
__attribute__((destructor)) void Freed() { Log("freed"); }

#if defined(PLUGIN_THROWS_AT_LOAD)
// A library that cannot even finish loading.
struct TFailsAtLoad {
  TFailsAtLoad() { throw std::runtime_error("no clock hardware found"); }
} FailsAtLoad;
#endif

}  // namespace

#if defined(PLUGIN_UNRESOLVED)
// A function the program does not have: the library cannot be bound.
extern "C" bool ornivel_test_function_nobody_defines();
#endif

#if defined(PLUGIN_INITIALISE)
ORNIVEL_PLUGIN_EXPORT bool Initialise() {
  Log("Initialise");
#if defined(PLUGIN_UNRESOLVED)
  return ornivel_test_function_nobody_defines();
#else
  return PLUGIN_INITIALISE;
#endif
}
#endif

#if defined(PLUGIN_FULL)

namespace {

// A class of the plug-in's own, registered with the program's registry.
class TClockFace : public ornivel::TPDFRectangle {
 public:
  static const ornivel::TPDFObjectClass ClassInfo;
  using TPDFRectangle::TPDFRectangle;
  ~TClockFace() override { Log("object freed"); }
  const ornivel::TPDFObjectClass& GetClass() const override { return ClassInfo; }
};

const ornivel::TPDFObjectClass TClockFace::ClassInfo{"TClockFace", &ornivel::TPDFRectangle::ClassInfo, 77,
                                                     &ornivel::CreateInstance<TClockFace>};

}  // namespace

ORNIVEL_PLUGIN_EXPORT void GetPluginInfo(unsigned char* Info) {
  // Only the name: the description's length byte must come zero-filled.
  Info[0] = 5;
  std::memcpy(Info + 1, "Clock", 5);
  Log("GetPluginInfo");
}

ORNIVEL_PLUGIN_EXPORT void SetForm(ornivel::TForm1* Form) {
  Log(Form ? "SetForm" : "SetForm null");
#if defined(PLUGIN_THROWS)
  throw std::runtime_error("the plug-in fails");
#endif
}

ORNIVEL_PLUGIN_EXPORT void SetResourceManager(ornivel::TResourceManager* Store) {
  Store->Add("Clock face", "tick");
  Log("SetResourceManager");
}

ORNIVEL_PLUGIN_EXPORT void SetLookupTableManager(ornivel::TLookupTableManager* Registry) {
  Registry->Add(TClockFace::ClassInfo);
  Log("SetLookupTableManager");
}

#endif
