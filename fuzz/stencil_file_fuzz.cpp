// Fuzzing the user stencil file "default.stn" (its unscrambled bytes): the
// stencils that read are written again, and that image reads back to the
// same number of stencils and writes to the same bytes.
#include <exception>
#include <vector>

#include "engine_once.h"
#include "fuzz_entry.h"
#include "stencil_file.h"

ORNIVEL_FUZZ_ENTRY(stencil_file) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  std::vector<TStencil> Stencils;
  try {
    ReadStencils(std::string_view(reinterpret_cast<const char*>(Data), Size), *LookupTableManager,
                 [&](TStencil S) { Stencils.push_back(std::move(S)); });
  } catch (const std::exception&) {
  }
  std::vector<const TStencil*> Read;
  for (const TStencil& S : Stencils) Read.push_back(&S);
  std::string Image;
  try {
    Image = StencilFileImage(Read, *LookupTableManager);
  } catch (const std::exception&) {
    return;  // a state its length field cannot hold
  }
  std::vector<TStencil> Again;
  ReadStencils(Image, *LookupTableManager, [&](TStencil S) { Again.push_back(std::move(S)); });
  if (Again.size() != Stencils.size()) __builtin_trap();
  std::vector<const TStencil*> ReadAgain;
  for (const TStencil& S : Again) ReadAgain.push_back(&S);
  if (StencilFileImage(ReadAgain, *LookupTableManager) != Image) __builtin_trap();
}
