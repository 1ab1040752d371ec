// What installations share on the desktop (desktop entries, the file type's
// package and icon, the type's default application) and which of them put
// what there, so that several installations with one desktop identity each
// undo only their own part, as the association keys are undone.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ornivel {

// One shared piece: a name for its record, and how its present content is
// read and written (nullopt: there is none; writing nullopt removes it).
struct TDesktopPiece {
  std::string Name;
  std::function<std::optional<std::string>()> Read;
  std::function<bool(const std::optional<std::string>&)> Write;
};

// A file, written so that no link at its name is followed.
TDesktopPiece FilePiece(const std::string& Path);
// The default application of a file type in mimeapps.list.
TDesktopPiece DefaultPiece(const std::string& Type);

// Puts Content in place for Installation. Unless the piece is Installation's
// already, what it held is kept for Installation first, with the
// installation it belonged to; an installation made again while another one
// took the piece over from it hands what it kept on to that one first, so
// that every record stays whole. A piece of Installation's that someone else
// changed since is kept anew as it is now. False when the piece cannot be
// written. ERegistryException when the record cannot be stored.
bool TakeOverPiece(const TDesktopPiece& Piece, const std::string& Installation, const std::string& Content);

// Undoes TakeOverPiece on uninstalling. While the piece is Installation's and
// holds what it put there, what it held before comes back (the piece of the
// installation it took over from, or nothing). When a later installation
// took it over meanwhile, that one gets what Installation kept, so that it
// puts back what was there before either. A run cut short anywhere in here
// is finished by the next. False when the piece has no record at all (an
// installation made before pieces were recorded, or one whose record is
// undone already).
bool GiveBackPiece(const TDesktopPiece& Piece, const std::string& Installation);

// GiveBackPiece; a piece without a record is removed when Recorded is false
// (an installation made before pieces were recorded). True when a record
// was given back.
bool RemovePiece(const TDesktopPiece& Piece, const std::string& Installation, bool Recorded);

// Called after each change of a piece's content and of the MIME database
// (null: nothing), so that a test can end a program there as a kill would.
void SetDesktopChangeHook(std::function<void()> Hook);
// Calls it.
void DesktopChanged();

// Under HKEY_CURRENT_USER: one key per piece, a subkey per installation.
inline constexpr const char* kDesktopRecordsKey = "Software\\Kipwell\\Desktop";

}  // namespace ornivel
