// Making an installer folder from a build.
#include "installer_pack.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>

#include "dos_date.h"
#include "errors.h"
#include "filestuf.h"
#include "setup_writer.h"

namespace ornivel::installer_pack {

namespace {

namespace fs = std::filesystem;

// Throws EInOutError naming the path when it is not a regular file (missing, or a folder), so
// MakePack stops at the first such file and no pack is returned.
std::string Content(const std::string& Path) {
  if (!fs::is_regular_file(Path)) throw EInOutError("Missing file " + Path);
  return ReadFileToString(Path);
}

// The file's DOS date and time as eight upper-case hex digits, or "00000000" when FileDosDateTime
// gives no value; sixteen bytes hold the digits and the terminator.
std::string HexDate(const std::string& Path) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", FileDosDateTime(Path).value_or(0));
  return text;
}

}  // namespace

// The icon is drawn anew on each call, so the Files entry and any other caller get identical
// bytes.
std::string PackIcon() {
  QImage icon(48, 48, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  // Fixed, so that the bytes do not follow the screen of whoever packs.
  icon.setDotsPerMeterX(2835);
  icon.setDotsPerMeterY(2835);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x73, 0x95, 0x9B));
  painter.setPen(QPen(QColor(0x20, 0x30, 0x40), 2));
  painter.drawRoundedRect(QRectF(3, 3, 42, 42), 8, 8);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(13, 13, 22, 22));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Every file is read here, in the order written below, before anything is written out; only the
// icon entry has an empty Source.
TPack MakePack(const std::string& BuildDir, const std::string& SourceDir, const std::string& InstallTo) {
  const std::string program = BuildDir + "/editor/ornivel", readme = SourceDir + "/README.md";
  const std::string licence = SourceDir + "/LICENSE";
  const std::string help = BuildDir + "/editor/ornivel-help.html";
  const std::string uninstaller = BuildDir + "/setup/kipunin";
  TPack pack;
  pack.Files = {{program, Content(program), "$i", '0'},
                {help, Content(help), "$i", '0'},
                {readme, Content(readme), "$i/doc/", '0'},
                {licence, Content(licence), "$i/doc/", '0'},
                {"", PackIcon(), "$s/ornivel.png", '1'}};
  pack.Uninstaller = Content(uninstaller);
  pack.Installer = Content(BuildDir + "/setup/kipsetup");
  // One line per file, in pack order: name|destination|flags|date|size|SHA-256 in hex. A 1200-byte
  // read-me gives "<path>/README.md|$i/doc/|0|<8 hex digits>|1200|<64 hex digits>". The icon has
  // no source, so it is listed as "ornivel.png" with an empty date.
  std::string files;
  // Each line ends with the content's length and hash, which the installer
  // checks every entry against before it changes anything.
  for (const TPackFile& file : pack.Files)
    files += (file.Source.empty() ? "ornivel.png" : file.Source) + "|" + file.Destination + "|" + file.Flags + "|" +
             (file.Source.empty() ? "" : HexDate(file.Source)) + "|" + std::to_string(file.Content.size()) + "|" +
             QCryptographicHash::hash(QByteArray::fromStdString(file.Content), QCryptographicHash::Sha256)
                 .toHex()
                 .toStdString() +
             "\n";
  // Keys: Ornivel (0) and Ornivel\Install (1). Values of every type.
  const std::string values = std::string("\0\0Install Folder|\2$i", 20) + std::string("\0\1Installed|\4\0\0\0\1", 17) +
                             std::string("\1\2Marks|\3\1\2\3", 12) + std::string("\1\0(Default)|\7Ornivel", 20);
  // PairFileBytes keeps this order in the written configuration.
  pack.Config = {
      {"FileType", "Kipweller Config"},
      {"Flags", std::string(1, char(1 | 2 | 8))},
      {"AppName", "Ornivel"},
      {"InstallTo", InstallTo},
      {"Group", "Ornivel"},
      // Shown on the licence page, and installed beside the read-me.
      {"License", Content(licence)},
      {"Version", "1.0"},
      {"SoftwareKey", "Ornivel"},
      {"UninstallKey", "Ornivel"},
      {"UninstallDate", HexDate(uninstaller)},
      {"CommandLine", "$i/ornivel"},
      {"Files", files},
      {"RegKeys", std::string("\0Install|", 9)},
      {"RegValues", values},
      {"Assns", "ovd|Ornivel Document|\"$i/ornivel\" \"%1\"|$s/ornivel.png\n"},
      {"Icons", "Read Me|$i/doc/README.md\nOrnivel on the Web|http://example.com/ornivel/\n"},
  };
  // Uninstaller and Installer are kept apart from Files, so they are neither listed in "Files" nor
  // placed in the data files.
  return pack;
}

// Folder must end in "/", since names are appended to it directly.
void WritePack(const TPack& Pack, const std::string& Folder, std::size_t Split) {
  using namespace setup_writer;
  // Errors from making the folder are ignored; a folder that cannot be made shows up as the first
  // write throwing EInOutError.
  std::error_code ignored;
  fs::create_directories(Folder, ignored);
  const auto write = [&](const std::string& Name, const std::string& Bytes) {
    if (!WriteStringToFile(Folder + Name, Bytes)) throw EInOutError("Could not write " + Folder + Name);
  };
  write("Main.kc2", ConfigurationBytes(Pack.Config));
  // Contents follow the order of Pack.Files, which is also the order of the "Files" list, so the
  // Nth entry in the data files matches the Nth line.
  std::vector<std::string> contents;
  for (const TPackFile& file : Pack.Files) contents.push_back(file.Content);
  WriteDataFiles(Folder, SplitEntries(contents, Split), TDataForm::Container);
  // The uninstaller always goes in the Container form, whatever form the data files take.
  write("kipunin.zxe", ContainerBytes(Pack.Uninstaller, TDataForm::Container));
  // Written as is, without a container, then made executable.
  write("kipsetup", Pack.Installer);
  ::chmod((Folder + "kipsetup").c_str(), 0755);
}

}  // namespace ornivel::installer_pack
