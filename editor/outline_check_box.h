// The page panel's "Include in Outline" box: three states, of which the user
// reaches only two: a click on a grey or clear box ticks it, a click on a
// ticked box clears it. Grey is set by the program for custom entries.
#pragma once

#include <QCheckBox>

namespace ornivel {

class TOutlineCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

}  // namespace ornivel
