// The script that runs the cases of a ctest entry names each case that did
// not pass, also when the program ends inside one or one does not end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "pdf_check.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

using test::TTempFolder;

// A test program in miniature: it lists its cases as gtest does and runs
// those its filter names (all for a pattern), each as its name says.
const char* const FakeProgram = R"sh(#!/bin/sh
filter=""
for argument; do
  case "$argument" in --gtest_filter=*) filter="${argument#--gtest_filter=}" ;; esac
done
cases="Shared.Passes Shared.Crashes Shared.Fails Other.Hangs Other.PassesLast"
selected=""
for name in $cases; do
  case "$filter" in *'*'*) ;; *) case ":$filter:" in *":$name:"*) ;; *) continue ;; esac ;; esac
  selected="$selected $name"
done
case "$*" in *--gtest_list_tests*)
  suite=""
  for name in $selected; do
    [ "${name%%.*}" = "$suite" ] || { suite="${name%%.*}"; echo "$suite."; }
    echo "  ${name#*.}"
  done
  exit 0 ;;
esac
status=0
for name in $selected; do
  echo "[ RUN      ] $name"
  case "$name" in
    *Crashes) echo "==1==ERROR: AddressSanitizer: a report" >&2; kill -ABRT $$ ;;
    *Hangs) exec sleep 60 ;;
    *Fails) echo "[  FAILED  ] $name (1 ms)"; status=1 ;;
    *) echo "[       OK ] $name (1 ms)" ;;
  esac
done
exit $status
)sh";

test::TToolRun RunEntry(const std::string& Program, const std::string& Filter) {
  return test::RunCommand("cmake -DPROGRAM='" + Program + "' '-DFILTER=" + Filter + "' -DRUN_TIMEOUT=3 -P '" +
                          ORNIVEL_SOURCE_DIR + "/tests/run_cases.cmake'");
}

class RunCases : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Program) << FakeProgram;
    ASSERT_EQ(::chmod(Program.c_str(), 0755), 0);
  }
  TTempFolder Folder;
  std::string Program = Folder / "fake_tests";
};

TEST_F(RunCases, ACrashOrAHangNamesItsCaseAndTheCasesAfterItStillRun) {
  const test::TToolRun Run = RunEntry(Program, "Shared.*:Other.*");
  EXPECT_NE(Run.ExitCode, 0) << Run.Output;
  EXPECT_NE(Run.Output.find("3 of 5 cases did not pass"), std::string::npos) << Run.Output;
  EXPECT_NE(Run.Output.find("Shared.Crashes: the program ended inside it"), std::string::npos) << Run.Output;
  EXPECT_NE(Run.Output.find("Other.Hangs: did not end within 3 s"), std::string::npos) << Run.Output;
  EXPECT_NE(Run.Output.find("Shared.Fails: failed"), std::string::npos) << Run.Output;
  // The sanitizer's report still shows, and so do the cases after the crash.
  EXPECT_NE(Run.Output.find("AddressSanitizer: a report"), std::string::npos) << Run.Output;
  EXPECT_NE(Run.Output.find("[       OK ] Shared.Passes"), std::string::npos) << Run.Output;
  EXPECT_NE(Run.Output.find("[       OK ] Other.PassesLast"), std::string::npos) << Run.Output;
}

TEST_F(RunCases, PassesWhenEveryCasePasses) {
  const test::TToolRun Run = RunEntry(Program, "Shared.Passes:Other.PassesLast");
  EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
  EXPECT_EQ(Run.Output.find("did not pass"), std::string::npos) << Run.Output;
}

}  // namespace
}  // namespace ornivel
