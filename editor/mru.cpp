/*
 * Keeps the recent paths in TMRU::Files and mirrors them as menu actions starting at FirstIndex,
 * which is the menu's action count when the list is made. AddFile moves a path to the top,
 * matching names case-insensitively after decoding them. It then trims the list to Capacity - 1
 * entries and calls RebuildMenu, which reuses or appends one action per entry. Each action carries
 * its entry's index as data; ItemClick reads that index back and hands a copy of the path to
 * OnOpen.
 */
#include "mru.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

namespace ornivel {

namespace {

QString PathText(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

}  // namespace

std::int8_t ClampMRUCapacity(std::int32_t Capacity) {
  return std::int8_t(std::clamp<std::int32_t>(Capacity, MinMRUCapacity, MaxMRUCapacity));
}

// The menu owns the items; the list only captions them.
TMRU::TMRU(QMenu* M, std::int32_t Cap) : Capacity(ClampMRUCapacity(Cap)), Menu(M) {
  // Capped at 127, the largest value the int8 FirstIndex holds.
  FirstIndex = std::int8_t(std::min<qsizetype>(M->actions().size(), 127));
}

std::unique_ptr<TMRU> TMRU::Create(QMenu* Menu) { return CreateCap(Menu, 10); }

std::unique_ptr<TMRU> TMRU::CreateCap(QMenu* Menu, std::int32_t Capacity) {
  return std::unique_ptr<TMRU>(new TMRU(Menu, Capacity));
}

void TMRU::AddFile(const std::string& Given) {
  if (!Files) Files.emplace();
  // Given may be an entry of the list itself, erased below.
  const std::string Path = Given;
  const QString Text = PathText(Path);
  auto Same = [&](const std::string& F) { return PathText(F).compare(Text, Qt::CaseInsensitive) == 0; };
  if (const auto It = std::find_if(Files->begin(), Files->end(), Same); It != Files->end()) Files->erase(It);
  Files->insert(Files->begin(), Path);
  // With Capacity 10, the tenth insert makes the size 10 and erases index 9, leaving nine entries.
  if (Files->size() >= std::size_t(Capacity)) Files->erase(Files->begin() + (Capacity - 1));
  RebuildMenu();
}

void TMRU::RebuildMenu() {
  if (!Files || !Menu) return;
  for (std::size_t i = 0; i < std::size_t(Capacity) && i < Files->size(); ++i) {
    const QList<QAction*> Items = Menu->actions();
    const qsizetype Position = FirstIndex + qsizetype(i);
    QAction* Item = Position < Items.size() ? Items[Position] : nullptr;
    if (!Item) {
      Item = Menu->addAction(QString());
      // Connected only when the action is made, so a reused action keeps a single connection.
      connect(Item, &QAction::triggered, this, [this, Item] { ItemClick(Item); });
    }
    const QString Name = QFileInfo(PathText((*Files)[i])).fileName();
    // Doubling each & shows it literally instead of as a mnemonic.
    Item->setText(QString('&') + QChar(MRUAccelerators[i]) + ' ' + QString(Name).replace('&', "&&"));
    Item->setData(int(i));  // the item's Tag
    Item->setStatusTip(PathText((*Files)[i]));
  }
}

void TMRU::ItemClick(QAction* Sender) {
  if (!OnOpen || !Files || !Sender) return;
  const int Tag = Sender->data().toInt();
  if (Tag < 0 || std::size_t(Tag) >= Files->size()) return;
  // A copy: opening puts the path on top, which moves the entries.
  const std::string Path = (*Files)[std::size_t(Tag)];
  OnOpen(Path);
}

}  // namespace ornivel
