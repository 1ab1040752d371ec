// How the setup tools show a dialog modally: exec(), or, when an answerer is
// installed (tests), the answerer, which may fill the dialog's controls and
// press its buttons; its result is the dialog's result.
#pragma once

#include <QDialog>
#include <functional>

namespace ornivel {

using TModalAnswerer = std::function<int(QDialog& Dialog)>;

// An empty answerer brings back exec().
void SetModalAnswerer(TModalAnswerer Answerer);

int ShowModal(QDialog& Dialog);

}  // namespace ornivel
