// The writer program makes what the readers take back exactly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "entry_reader.h"
#include "filestuf.h"
#include "pair_file.h"
#include "setup_writer.h"
#include "temp_folder.h"
#include "unscramble.h"

namespace ornivel {
namespace {

using test::TTempFolder;

// The writer's exit code.
int RunWriter(const std::string& Arguments) {
  // The command runs through the shell with the writer's stderr discarded.
  const int status = std::system(((std::string(ORNIVEL_BINARY_DIR) + "/tools/ornivel-setup-writer ") + Arguments +
                      " 2>/dev/null")
                         .c_str());
  // A writer ended by a signal gives -1, not an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SetupWriter, ConfigurationReadsBackThroughTheUnscrambler) {
  TTempFolder folder;
  // 11 bytes including a CR LF and a NUL, so the value must be copied as binary.
  ASSERT_TRUE(WriteStringToFile(folder / "license.txt", std::string("line\r\n\0end", 11)));
  // An argument with "@" takes the value from the named file, as the License pair read back shows.
  ASSERT_EQ(RunWriter("config " + folder / "Main.kc2" + " FileType='Kipweller Config' Flags=A "
                      "License=@" + folder / "license.txt"),
            0);
  const std::string scrambled = ReadFileToString(folder / "Main.kc2");
  // The config file is scrambled; unscrambling with kConfigStartValue must give the pairs in
  // argument order.
  const TPVPList pairs = ReadPairList(Unscramble(scrambled, kConfigStartValue));
  EXPECT_EQ(pairs, (TPVPList{{"FileType", "Kipweller Config"},
                             {"Flags", "A"},
                             {"License", std::string("line\r\n\0end", 11)}}));
  // The "pairs" mode writes an unscrambled pair file.
  ASSERT_EQ(RunWriter("pairs " + folder / "Uninst.kiu" + " Group=Ornivel"), 0);
  EXPECT_EQ(ReadPairList(ReadFileToString(folder / "Uninst.kiu")), (TPVPList{{"Group", "Ornivel"}}));
}

TEST(SetupWriter, DataFilesInEveryFormHoldTheFilesAsEntries) {
  for (const char* form : {"plain", "container", "legacy"}) {
    TTempFolder folder;
    std::string big(9000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i % 253);
    ASSERT_TRUE(WriteStringToFile(folder / "big.bin", big));
    ASSERT_TRUE(WriteStringToFile(folder / "small.txt", "small"));
    // Exit code 1 is for a missing output folder, and exit code 2 is for bad arguments, as the
    // checks at the end show.
    ASSERT_EQ(RunWriter("data " + folder / "out" + " 4000 " + form + " " + folder / "big.bin" +
                        " " + folder / "small.txt"),
              1) << "a missing folder is an error";
    std::filesystem::create_directory(folder / "out");
    ASSERT_EQ(RunWriter("data " + folder / "out" + " 4000 " + form + " " + folder / "big.bin" +
                        " " + folder / "small.txt"),
              0);
    const std::string out = folder / "out/";
    // Every form must yield 3 data files, and the reader is given that count.
    EXPECT_EQ(CountDataFiles(out), 3) << form;
    TEntryReader reader(out, CountDataFiles(out));
    std::vector<std::string> entries;
    while (reader.NextEntry()) {
      std::string content;
      // Each entry is read block by block until an empty block.
      for (std::string block; !(block = reader.ReadBlock()).empty();) content += block;
      entries.push_back(content);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{big, "small"})) << form;
  }
  // A size of 0 and an unknown command both give exit code 2.
  EXPECT_EQ(RunWriter("data /tmp 0 plain"), 2);
  EXPECT_EQ(RunWriter("bogus x"), 2);
}

}  // namespace
}  // namespace ornivel
