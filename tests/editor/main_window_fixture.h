// The main window's test fixture: a real main window whose message boxes
// and file dialogs are answered from scripts.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "main_window.h"
#include "temp_folder.h"

namespace ornivel::test {

// The main window with scripted answers to its boxes and file dialogs.
class MainWindow : public testing::Test {
 protected:
  // Temporary folder for the files a test writes; SampleFile and the tests build paths in it with
  // the / operator.
  TTempFolder Folder;
  // Every box the form raises, in order and including unexpected ones, so a test can check a
  // warning by its position.
  std::vector<TMessageRequest> Asked;
  // Scripted box answers, taken front first; TearDown fails the test if any are left unused.
  std::deque<TModalResult> Answers;
  // A nullopt entry is a cancelled dialog; the open and the save dialog draw from this one queue
  // in call order.
  std::deque<std::optional<std::string>> Chosen;  // file dialog answers
  // The name proposed to each save dialog, in call order.
  std::vector<std::string> DialogProposals;
  std::unique_ptr<TForm1> Form;

  void SetUp() override {
    // The request is recorded before the queue is checked, so an unexpected box still appears in
    // Asked; it then fails the test and answers Cancel so the code under test can carry on.
    SetMessageAnswerer([this](const TMessageRequest& R) {
      Asked.push_back(R);
      if (Answers.empty()) {
        ADD_FAILURE() << "unexpected box: " << R.Text.toStdString();
        return TModalResult::mrCancel;
      }
      const TModalResult A = Answers.front();
      Answers.pop_front();
      return A;
    });
    // The answerer is installed before the form is built, so boxes from the form's start are
    // answered too.
    Form = MakeForm();
  }
  void TearDown() override {
    if (Form) {
      // Modified is cleared and the form destroyed while the answerer is still installed; it is
      // removed only afterwards.
      Form->Modified = false;
      Form.reset();
    }
    SetMessageAnswerer(nullptr);
    // Checked last, once no more boxes can come: a scripted answer that no box used fails the
    // test.
    EXPECT_TRUE(Answers.empty()) << "answers left over";
  }

  std::unique_ptr<TForm1> MakeForm(const QStringList& Arguments = {}) {
    auto F = std::make_unique<TForm1>();
    F->Arguments = Arguments;
    auto Choose = [this]() -> std::optional<std::string> {
      if (Chosen.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
      }
      auto C = Chosen.front();
      Chosen.pop_front();
      return C;
    };
    // The open dialog ignores its argument and returns the next scripted answer.
    F->ChooseOpenFile = [Choose](const std::string&) { return Choose(); };
    // The proposed name is recorded before the answer is taken, even when the queue turns out to
    // be empty.
    F->ChooseSaveFile = [this, Choose](const std::string&, const std::string& Proposed) {
      DialogProposals.push_back(Proposed);
      return Choose();
    };
    return F;
  }
  void Start() {
    Form->show();
    // Lets the events queued by show run before the test goes on.
    QCoreApplication::processEvents();
  }
  // A saved document of three pages.
  std::string SampleFile(const std::string& Name) {
    TTestDocument Doc;
    FillSampleDocument(Doc);
    const std::string Path = Folder / Name;
    // EXPECT rather than ASSERT, so the path is returned even when the save fails.
    EXPECT_EQ(SaveDocumentFile(Doc.Parts(), Path, nullptr).Result, TSaveResult::Saved);
    return Path;
  }
  std::string Status() { return Form->StatusText().toStdString(); }
  void Edit() {
    Form->WorkArea().Pages[0].Title = "Edited";
    // Set by hand: only the title is changed directly on the page.
    Form->Modified = true;
  }
};

}  // namespace ornivel::test
